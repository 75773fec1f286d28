// The first start of a new installation, with the program's real windows: a
// database made as the set-up command makes it, no ini file yet; the user
// confirms the proposed database, signs in as ADMIN and reaches the main
// window, which is then asked to complete the working context.

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "program/Inicio.h"
#include "app/LibraryObjects.h"
#include "app/SecuritySettings.h"
#include "program/WindowCatalog.h"
#include "app/frmLogin.h"

#include "platform/Clock.h"
#include "platform/Forms.h"
#include "schema/DatabaseBuilder.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/SteppingClock.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace mb = platform::mb;

namespace {

TEST(FirstStart, AdminConfirmsTheProposedDatabaseSignsInAndReachesTheMainWindow)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("TARVO_HOME");
    qputenv("TARVO_HOME", home.path().toUtf8());
    auto previousClock = platform::setClock(
            std::make_shared<testsupport::SteppingClock>(QDateTime(QDate(2026, 12, 13), QTime(9, 0))));
    app::Globales::ResetWorkingState();
    app::DataEnv::Reset();
    program::registerWindows();

    // The set-up command makes the folders the default settings name.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("data/BACKUP")));
    const QString database = home.filePath(QStringLiteral("data/tarvo33.mdb"));
    schema::CreateOptions options;
    options.databasePassword = app::defaultDatabasePassword();
    options.adminUser = QStringLiteral("ADMIN");
    options.adminPassword = QStringLiteral("Adm1n-pass");
    options.controlValue = app::controlValue();
    options.demoData = true;
    schema::createDatabase(database, options);

    {
        ScriptedPrompts prompts;
        prompts->answerOpenFile(database); // the proposed file, confirmed
        prompts->answer(mb::OK);           // "CONFORMIDAD"
        prompts->answer(mb::OK);           // "¡Base de Datos conectada con éxito!" …
        prompts->answer(mb::No);           // the working context is incomplete: not now

        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* login = qobject_cast<app::frmLogin*>(platform::findForm(QStringLiteral("frmLogin")));
            if (!login || !login->isVisible() || QApplication::focusWidget() != login->txtUserName())
                return;
            typist.stop();
            // The clerk types the name and password at once.
            testsupport::typeAtOnce(QStringLiteral("ADMIN\tAdm1n-pass\n"));
        });
        typist.start(5);

        EXPECT_TRUE(program::Inicio::Main());

        const auto boxes = prompts->messageBoxes();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("CONFORMIDAD"));
        EXPECT_TRUE(boxes[2].text.startsWith(QStringLiteral("La información de la ventana \"Opciones\" está incompleta.")))
            << boxes[2].text.toStdString();
        auto* main = qobject_cast<QMainWindow*>(platform::findForm(QStringLiteral("frmMain")));
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->windowTitle(), QStringLiteral(" Tarvo - Gestión de Facturación"));
        EXPECT_EQ(app::Globales::USER, QStringLiteral("ADMIN"));
        EXPECT_EQ(app::Globales::PATHBD, database);

        // Closing by the frame asks nothing; the default settings back up on
        // the way out.
        prompts->answer(mb::OK); // "¡Copia de Seguridad Automática realizada!" …
        EXPECT_TRUE(platform::unloadForm(main));
        QApplication::processEvents();
        ASSERT_EQ(prompts->messageBoxes().size(), 4u);
        EXPECT_TRUE(prompts->messageBoxes()[3].text.startsWith(QStringLiteral("¡Copia de Seguridad Automática realizada!")));
        const QStringList archives = QDir(home.filePath(QStringLiteral("data/BACKUP")))
                                         .entryList({QStringLiteral("CSATARVO_*.mdb.zip")}, QDir::Files);
        EXPECT_EQ(archives.size(), 1);
    }

    for (QWidget* window : platform::loadedForms())
        platform::unloadForm(window);
    QApplication::processEvents();
    app::DataEnv::Reset();
    app::Globales::ResetWorkingState();
    app::Objetos::LiberaObjetosLibreria();
    platform::setClock(previousClock);
    qputenv("TARVO_HOME", previousHome);
}

} // namespace
