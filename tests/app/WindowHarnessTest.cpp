// The window harness driving the application users' windows the way a
// person would: opened by name, typed into, saved with the navigator's
// button, their boxes answered, photographed, and gone after teardown.

#include "app/SecuritySettings.h"
#include "app/Sesion.h"
#include "appusers/UsuariosApli.h"
#include "appusers/frmUsuariosApli.h"
#include "appusers/frmUsuariosApliLista.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "tests/support/WindowHarness.h"

#include <QImage>
#include <QLineEdit>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using app::frmUsuariosApli;
using app::frmUsuariosApliLista;
using platform::controls::BoundTextBox;
using testsupport::WindowHarness;

namespace {

// Drives the application-user windows through WindowHarness, the way a clerk would. Each test
// builds a harness over a fixture database that carries app::controlValue(), signs in the
// administrator, seeds three users and registers the windows it opens. Controls are then typed
// into, focused and clicked by object name or by a slash path through their parents. Each expected
// message box is scripted with its answer before the action that raises it, and the results are
// checked both on the widgets and in USUS_APLI. The first test also checks what is left after the
// harness scope ends, and the last checks that script mistakes become non-fatal gtest failures.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// Every harness in this file is built from these options, so its fixture database is given the
// same control value the application uses.
WindowHarness::Options withControlValue()
{
    WindowHarness::Options options;
    options.database.controlValue = app::controlValue();
    return options;
}

// The user windows are an administrator's; signed in after the harness,
// whose connection starts from an empty working state.
struct AdminSession {
    // The session is declared after the harness, so C++ destroys it first: the user signs out
    // before the harness tears its windows down.
    AdminSession() { app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN")); }
    ~AdminSession() { app::Sesion::Termina(); }
};

void addUsers(WindowHarness& harness)
{
    harness.db().addApplicationUser("Admin", "Clave-Admin", "ADMIN");
    harness.db().addApplicationUser("ANA", "Clave-Ana", "USUARIO");
    harness.db().addApplicationUser("LUIS", "Clave-Luis", "ADMIN");
}

// The user name is bound as parameter ?1, but the column is concatenated into the SQL text, so
// callers pass a literal column name. The Variant result goes through CStr.
QString stored(WindowHarness& harness, const QString& user, const QString& column)
{
    return platform::CStr(harness.db().scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM USUS_APLI WHERE Usuario = ?1"), {user}));
}

TEST(WindowHarnessTest, TypesSavesAndPhotographsTheUserWindow)
{
    // Declared outside the inner block so the picture file can still be opened after the harness,
    // and with it the window, is gone.
    QString picture;
    {
        WindowHarness harness(withControlValue());
        AdminSession session;
        addUsers(harness);
        harness.registerWindow<frmUsuariosApli>();
        auto* window = harness.open<frmUsuariosApli>(QStringLiteral("frmUsuariosApli"), [](frmUsuariosApli& w) {
            w.VerTodos = true;
            w.UsuarioApli = QStringLiteral("ANA");
        });
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(harness.window(), window);
        auto* name = harness.control<BoundTextBox>(QStringLiteral("txtNombre"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->Text(), "ANA");

        // Leaving the password box for the name box writes the typed
        // password's hash into the row.
        harness.type(QStringLiteral("txtClave"), QStringLiteral("Nueva-Clave-9"));
        // Typing leaves the caret in the password box. The hash is only written to the row when
        // focus leaves it, hence the explicit focus on txtNombre next.
        EXPECT_TRUE(window->txtClave()->lineEdit()->hasFocus());
        harness.focus(QStringLiteral("txtNombre"));
        // The recordset's Clave now holds a hash that verifies against the typed text. Nothing has
        // been saved yet.
        EXPECT_TRUE(app::UsuariosApli::verifyPassword(
            window->datPrimaryRS().Recordset()->value(QStringLiteral("Clave")), "Nueva-Clave-9"));
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("ANABEL"));
        EXPECT_EQ(name->Text(), "ANABEL");
        // Typing one letter into the combo picks the first list row beginning with it, ADMIN.
        harness.type(QStringLiteral("cmbGrupo"), QStringLiteral("A")); // the list's row by its first letter
        EXPECT_EQ(platform::CStr(window->cmbGrupo()->Value()), "ADMIN");
        picture = harness.picture(QStringLiteral("harness-usuarios-apli.png"));

        // Scripted before the click: the harness answers this box with OK when the save raises it.
        harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
        // The path names CmdSave inside NavegadorReg. The save renames the row, so no ANA row is
        // left and ANABEL holds the new hash and group.
        EXPECT_TRUE(harness.click(QStringLiteral("NavegadorReg/CmdSave")));
        EXPECT_EQ(harness.db().count("USUS_APLI", "Usuario = 'ANA'"), 0);
        EXPECT_TRUE(app::UsuariosApli::verifyPassword(stored(harness, "ANABEL", "Clave"), "Nueva-Clave-9"));
        EXPECT_EQ(stored(harness, "ANABEL", "Grupo"), "ADMIN");

        // An empty text clears the box: the save is refused, and the close
        // button's question is cancelled.
        harness.type(QStringLiteral("txtNombre"), QString());
        EXPECT_EQ(name->Text(), "");
        // The message is matched exactly as the window builds it, spacing included.
        harness.expect(QStringLiteral("El dato  \"Usuario\" no puede quedar vacío."), mb::Exclamation, kTitle, mb::OK);
        // Named without its navigator path, the same save button is still found.
        harness.click(QStringLiteral("CmdSave"));
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question, QStringLiteral("Guardar cambios..."), mb::Cancel);
        harness.click(QStringLiteral("cmdClose"));
        EXPECT_EQ(harness.window(), window); // Cancel keeps it open
        // Three boxes in all: the saved notice, the empty-name refusal and the close question.
        EXPECT_EQ(harness.prompts().messageBoxes().size(), 3u);
    }
    // Teardown unloaded the window and forgot its maker.
    EXPECT_EQ(platform::findForm(QStringLiteral("frmUsuariosApli")), nullptr);
    // Leaving the harness scope both unloaded the window and unregistered the maker that
    // registerWindow added.
    EXPECT_FALSE(platform::hasFormMaker(QStringLiteral("frmUsuariosApli")));

    // The picture is the window as shown.
    ASSERT_FALSE(picture.isEmpty());
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The sizes only show that the saved picture is a real, laid-out window rather than an empty
    // image.
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 100);
}

TEST(WindowHarnessTest, ClosingThroughTheWindowsButtonLeavesNothingOpen)
{
    WindowHarness harness(withControlValue());
    AdminSession session;
    addUsers(harness);
    harness.registerWindow<frmUsuariosApli>();
    // Opened with no variables set, the window shows the first user by name.
    ASSERT_NE(harness.open(QStringLiteral("frmUsuariosApli")), nullptr);
    EXPECT_EQ(harness.control<BoundTextBox>(QStringLiteral("txtNombre"))->Text(), "Admin");
    // No box is scripted, so closing an unedited window is expected to ask nothing. Afterwards the
    // harness has no current window.
    harness.click(QStringLiteral("cmdClose"));
    EXPECT_EQ(harness.window(), nullptr);
    EXPECT_EQ(platform::findForm(QStringLiteral("frmUsuariosApli")), nullptr);
}

TEST(WindowHarnessTest, DrivesTheRecordWindowTheListOpensModally)
{
    WindowHarness harness(withControlValue());
    AdminSession session;
    addUsers(harness);
    harness.registerWindow<frmUsuariosApliLista>();
    harness.registerWindow<frmUsuariosApli>();
    auto* list = harness.open<frmUsuariosApliLista>(QStringLiteral("frmUsuariosApliLista"));
    ASSERT_NE(list, nullptr);

    bool adding = false;
    harness.whenShown(QStringLiteral("frmUsuariosApli"), [&] {
        auto* record = dynamic_cast<frmUsuariosApli*>(harness.window());
        // True only when the record window opened on a row being added.
        adding = record && record->datPrimaryRS().Recordset()->EditMode() == platform::db::adEditAdd;
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("BEA"));
        harness.type(QStringLiteral("txtClave"), QStringLiteral("Clave-Bea"));
        harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("CmdSave"));
        harness.click(QStringLiteral("cmdClose"));
    });
    harness.click(QStringLiteral("cmdNueva"));

    EXPECT_TRUE(adding);
    EXPECT_EQ(harness.window(), list);
    EXPECT_EQ(platform::findForm(QStringLiteral("frmUsuariosApli")), nullptr);
    // No group was chosen, so the new row got the default USUARIO.
    EXPECT_EQ(stored(harness, "BEA", "Grupo"), "USUARIO");
    EXPECT_TRUE(app::UsuariosApli::verifyPassword(stored(harness, "BEA", "Clave"), "Clave-Bea"));
    // Three seeded users plus BEA.
    EXPECT_EQ(list->datPrimaryRS().Recordset()->RecordCount(), 4); // the list read the table again
}

TEST(WindowHarnessTest, MistakesInTheScriptFailTheTest)
{
    WindowHarness harness(withControlValue());
    AdminSession session;
    addUsers(harness);
    harness.registerWindow<frmUsuariosApli>();
    // Opening an unregistered name reports a non-fatal failure. EXPECT_NONFATAL_FAILURE checks its
    // text, so the test itself still passes.
    EXPECT_NONFATAL_FAILURE(harness.open(QStringLiteral("frmNoExiste")), "no window is registered as frmNoExiste");
    // On Admin, the name box is disabled and the delete button hidden, which the second and third
    // cases rely on.
    ASSERT_NE(harness.open(QStringLiteral("frmUsuariosApli")), nullptr); // on Admin
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* failure;
    };
    // Each case pairs a mistaken action with the failure text the harness must report. Clicking a
    // text box and a path through a button that has no such child are both refused.
    const std::vector<Case> cases = {
        {"a missing control", [&] { harness.type(QStringLiteral("txtNada"), QStringLiteral("x")); },
         "no control is named txtNada"},
        {"a disabled box", [&] { harness.type(QStringLiteral("txtNombre"), QStringLiteral("x")); },
         "txtNombre is hidden or disabled"},
        {"a hidden button", [&] { harness.click(QStringLiteral("CmdDel")); }, "CmdDel is hidden or disabled"},
        {"a box clicked", [&] { harness.click(QStringLiteral("txtClave")); }, "txtClave is no button"},
        {"a path that leads nowhere", [&] { harness.click(QStringLiteral("cmdClose/CmdSave")); },
         "no control is named cmdClose/CmdSave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(c.act(), c.failure);
    }
    // None of the refused actions reached the Admin row.
    EXPECT_EQ(stored(harness, "Admin", "Usuario"), "Admin");
}

} // namespace
