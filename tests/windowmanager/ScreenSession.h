#pragma once
// The program's surroundings for a test on the real screen: the fixture's
// database connected as the program's, TARVO_HOME and the user settings in
// the test's own folder, the application user ANA signed in. begin() in
// SetUp, after the fixture's rows; end() in TearDown, after the windows
// went (deleteLoadedWindows()).

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "app/Sesion.h"
#include "platform/Forms.h"
#include "platform/UserSettings.h"
#include "tests/support/DatabaseFixture.h"

#include <QCoreApplication>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

namespace screensession {

inline void begin(const QTemporaryDir& home, testsupport::DatabaseFixture& db)
{
    namespace G = app::Globales;
    qputenv("TARVO_HOME", home.path().toUtf8());
    platform::setUserSettingsFolder(home.filePath(QStringLiteral("settings")));
    G::ResetWorkingState();
    app::DataEnv::Reset();
    G::CadenaConexion = db.connectionString();
    app::DataEnv::TARVO().setConnectionString(db.connectionString());
    db.addApplicationUser(QStringLiteral("ANA"), QStringLiteral("clave"), QStringLiteral("admin"));
    G::USER = QStringLiteral("ANA");
    app::Sesion::Inicia(QStringLiteral("ANA"), QStringLiteral("admin"));
}

// Every loaded window, those inside another window first.
inline void deleteLoadedWindows()
{
    QList<QPointer<QWidget>> loaded;
    for (QWidget* window : platform::loadedForms())
        loaded << window;
    for (bool inside : {true, false})
        for (const QPointer<QWidget>& window : loaded)
            if (window && (qobject_cast<QMdiSubWindow*>(window->parentWidget()) != nullptr) == inside)
                delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void end()
{
    app::DataEnv::Reset();
    app::Objetos::LiberaObjetosLibreria();
    app::Globales::ResetWorkingState();
    app::Sesion::Termina();
    platform::setUserSettingsFolder(QString());
}

} // namespace screensession
