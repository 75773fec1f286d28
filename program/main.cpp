/*
 * Sets up the Qt application (title, design font, Spanish Qt texts, Qt prompt service, Alt
 * letters) and registers the windows before start-up opens frmMain by name; TARVO's data
 * environment is closed on both ways out.
 */
#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "program/Inicio.h"
#include "program/WindowCatalog.h"
#include "platform/AltLetters.h"
#include "platform/DesignFont.h"
#include "platform/Prompts.h"
#include "platform/QtTranslations.h"
#include "platform/QtPromptService.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(app::appTitle());
    platform::useDesignFont();
    platform::installQtSpanishTranslations();
    platform::setPrompts(std::make_shared<platform::QtPromptService>());
    platform::AltLetters::install();
    program::registerWindows();
    // Start-up signs the user in and shows the main window; the program ends
    // when that window closes.
    if (!program::Inicio::Main()) {
        // Start-up ended the program, so no event loop is run.
        app::DataEnv::closeTARVO();
        return 0;
    }
    const int exitCode = QApplication::exec();
    app::DataEnv::closeTARVO();
    return exitCode;
}
