#include "app/AppTitle.h"
#include "app/Inicio.h"
#include "app/WindowCatalog.h"
#include "platform/Prompts.h"
#include "platform/QtTranslations.h"
#include "platform/QtPromptService.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(app::appTitle());
    platform::installQtSpanishTranslations();
    platform::setPrompts(std::make_shared<platform::QtPromptService>());
    app::registerWindows();
    // Start-up signs the user in and shows the main window; the program ends
    // when that window closes.
    if (!app::Inicio::Main())
        return 0;
    return QApplication::exec();
}
