#pragma once
// One window test's surroundings, and the hands that drive the window:
//
//   WindowHarness harness;                       // fixture database, connected
//   harness.db().addApplicationUser("ANA", "Clave-Ana", "USUARIO");
//   harness.registerWindow<app::frmUsuariosApli>();
//   harness.open("frmUsuariosApli");
//   harness.type("txtClave", "Otra-Clave");
//   harness.expect("Registro guardado.", mb::Information, "Gestión de Facturación", mb::OK);
//   harness.click("CmdSave");
//   harness.picture("usuarios-apli.png");
//
// - The database is a DatabaseFixture connected as the program's (the
//   working state reset, CadenaConexion and TARVO naming the fixture), with
//   the working state's company, client, contract and user set to the
//   options' (the fixture's default codes; the rows are not added). User
//   settings go to a temporary folder. The application's name is the
//   program's title, as the program's start sets it.
// - Message boxes are answered by script (ScriptedPrompts): an unexpected
//   box, or a scripted answer left unused at teardown, fails the test.
// - open() makes the window by name through the window factory (the test
//   registers the makers: registerWindow<W>(), or the program's catalogue in
//   tests that link it), loads it and shows it modelessly.
// - Controls are found by objectName in the windows the harness opened, the
//   latest first; "NavegadorReg/CmdSave" names a control inside another.
//   A control that is missing, ambiguous, hidden or disabled fails the test.
// - A window that another opens modally is driven from whenShown().
// - Teardown unloads (deletes, without asking) every window loaded since
//   the harness was made, forgets the makers registerWindow() added and the
//   working state, and puts the user settings and the prompts back.

#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/ScriptedPromptService.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

class WindowHarness {
public:
    struct Options {
        DatabaseFixture::Options database{};
        // The working state's EMPRESA, CLIENTE, CONTRATO and USER.
        QString company = kCompany;
        QString client = kClient;
        QString contract = kContract;
        QString user = QStringLiteral("Admin");
    };

    WindowHarness();
    explicit WindowHarness(const Options& options);
    ~WindowHarness();
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    DatabaseFixture& db() { return db_; }
    platform::ScriptedPromptService& prompts() const { return prompts_.service(); }
    // Scripts the next message box: its exact text, buttons + icon, title,
    // and the answer.
    void expect(const QString& text, int buttons, const QString& title, int answer);

    // Registers form<W>() under W's window name until teardown.
    template <class W>
    void registerWindow()
    {
        platform::registerFormMaker<W>();
        registered_ << platform::formName<W>();
    }

    // The window of that name, loaded and shown; prepare runs before it
    // loads (to set its public variables). Null when no maker is registered
    // (the test fails) or when the window unloaded itself while loading.
    QWidget* open(const QString& name, const std::function<void(QWidget&)>& prepare = {});
    template <class W>
    W* open(const QString& name, const std::function<void(W&)>& prepare = {})
    {
        QWidget* window = open(name, [&prepare](QWidget& made) {
            if (auto* typed = dynamic_cast<W*>(&made); typed && prepare)
                prepare(*typed);
        });
        auto* typed = dynamic_cast<W*>(window);
        if (window && !typed)
            ADD_FAILURE() << "the window " << name.toStdString() << " is not of the class asked for";
        return typed;
    }
    // Runs act once the window of that name is shown (the loop of a modal
    // showing is running, so a click can open it); its controls are found
    // first meanwhile. act must close the window, or the showing never
    // returns:
    //
    //   harness.whenShown("frmUsuariosApli", [&] { ...; harness.click("cmdClose"); });
    //   harness.click("cmdNueva");
    //
    // A script still waiting when the test ends fails it (TestScope.h).
    void whenShown(const QString& name, std::function<void()> act, int attempts = 500);
    // The latest opened window still loaded; null when none.
    QWidget* window() const;
    // A window that another window opened is driven as one opened here:
    // its controls are found first from now on.
    void adopt(QWidget* window);

    // The control of that name (or path); null, and a failure, when there
    // is none or more than one.
    QWidget* control(const QString& name) const;
    template <class W>
    W* control(const QString& name) const
    {
        return dynamic_cast<W*>(control(name));
    }

    // Puts the focus in the control's editor, selects its text and types
    // text key by key (an empty text deletes what was there), as the user
    // would: the control's KeyPress, Change and userChanged run; the focus
    // stays in the control.
    void type(const QString& controlName, const QString& text);
    // Moves the focus to the control, so the one before raises Validate and
    // LostFocus.
    void focus(const QString& controlName);
    // A left click on the button, as the user's: false (and a failure) when
    // it is missing, hidden or disabled.
    bool click(const QString& buttonName);

    // Saves a picture of the latest window (shown, events processed) in the
    // folder of the tests' pictures; the path, empty after a failure.
    QString picture(const QString& fileName);
    // $TMPDIR/tarvo-screens, made when missing (a test may be the first to
    // save a picture on a clean machine).
    static QString picturesFolder();

private:
    Options options_;
    DatabaseFixture db_;
    QTemporaryDir settings_;
    QString applicationName_; // put back at teardown
    ScriptedPrompts prompts_;
    void waitForShown(const QString& name, std::function<void()> act, int attempts, QPointer<QObject> waiting);

    QList<QPointer<QWidget>> before_; // windows loaded before the harness
    QList<QPointer<QWidget>> opened_;
    QStringList registered_;
};

} // namespace testsupport
