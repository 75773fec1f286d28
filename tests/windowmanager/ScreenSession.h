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
#include "shell/frmMain.h"
#include "tests/support/DatabaseFixture.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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

// The person's hands and eyes on the screen: events run until ready()
// holds, for as long as a busy machine may take (the failure names what was
// waited for); then the events that follow at once; a left click on a shown
// widget (its middle unless at is given); whether the focus is in widget.
inline constexpr int kPatienceMs = 20000;

template <class Ready>
::testing::AssertionResult waitFor(const char* what, Ready ready)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < kPatienceMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (ready())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << kPatienceMs / 1000 << " s for " << what;
}

// Every queued event handled, and those they queue in turn (a focus handed
// back once the change under way is over), without waiting for new ones.
inline void handleQueuedEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 100; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            return;
    }
}

inline void click(QWidget* widget, QPoint at = {})
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

inline bool focusIn(const QWidget& widget)
{
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &widget || widget.isAncestorOf(focused));
}

// The main window loaded (no backup on closing), shown and active.
inline shell::frmMain& showMain()
{
    shell::frmMain& main = platform::form<shell::frmMain>();
    main.copiaSeguridad = [](std::int16_t, bool) {};
    platform::loadForm(main);
    main.show();
    EXPECT_TRUE(waitFor("the main window active", [&] { return main.isActiveWindow(); }));
    return main;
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
