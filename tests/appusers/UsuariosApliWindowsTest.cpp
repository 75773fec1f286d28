// The two application-user windows, offscreen on a fixture database with
// scripted message boxes: the protected admin row, the password hashes, the
// defaults of a new user, the checks before saving and the list's delete
// question. Pictures of both windows are saved for a person to look at.

#include "app/AppTitle.h"
#include "appusers/ApplicationUserWindows.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/Sesion.h"
#include "app/SecuritySettings.h"
#include "appusers/UsuariosApli.h"
#include "appusers/frmUsuariosApli.h"
#include "appusers/frmUsuariosApliLista.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/UserSettings.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "platform/report/Printing.h"
#include "regista/RegistaReg.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <iostream>

namespace mb = platform::mb;
using app::frmUsuariosApli;
using app::frmUsuariosApliLista;
using platform::Variant;
using testsupport::DatabaseFixture;

namespace {

// Tests the list and record windows for application users offscreen, on a fixture database
// connected as the program's own. The fixture seeds Admin, ANA and LUIS, signs Admin in, points
// user settings at a temporary folder, and in TearDown deletes any window left loaded before
// signing out and disconnecting. Tests load the windows directly with platform::form and loadForm
// after setting their public variables. They then call handlers, click navigator buttons or queue
// keys as a clerk would, scripting every message box and its answer with ScriptedPrompts
// beforehand. Checks read back both the widgets and USUS_APLI, and some tests write pictures to a
// temporary folder for a person to look at.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The notice shown after every successful save.
const QString kSaved = QStringLiteral("Registro guardado.");
// The refusal shown when a save has no password to store.
const QString kPasswordRequired = QStringLiteral("El dato  \"Contraseña\" no puede quedar vacío.");

class UsuariosApliWindows : public ::testing::Test {
protected:
    // The database is built with the application's control value as a member initialiser, before
    // SetUp runs.
    UsuariosApliWindows() : db({.controlValue = app::controlValue()}) {}

    void SetUp() override
    {
        // User settings written by the windows go to the temporary folder, which QTemporaryDir
        // removes with the fixture.
        platform::setUserSettingsFolder(settings.path());
        testsupport::connectProgram(db);
        db.addApplicationUser("Admin", "Clave-Admin", "ADMIN");
        db.addApplicationUser("ANA", "Clave-Ana", "USUARIO");
        db.addApplicationUser("LUIS", "Clave-Luis", "ADMIN");
        app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
    }

    void TearDown() override
    {
        // Any window a test left loaded is deleted here and pending events processed, before the
        // session ends and the program disconnects.
        for (const QString& name : {QStringLiteral("frmUsuariosApli"), QStringLiteral("frmUsuariosApliLista")}) {
            if (QWidget* window = platform::findForm(name)) {
                window->setAttribute(Qt::WA_DeleteOnClose, true);
                delete window;
            }
        }
        QApplication::processEvents();
        app::Sesion::Termina();
        testsupport::disconnectProgram();
        platform::setUserSettingsFolder(QString());
    }

    // The record window, loaded (not shown) with the list's variables.
    frmUsuariosApli& record(const QString& user, bool nuevo = false, const QString& order = {})
    {
        frmUsuariosApli& window = platform::form<frmUsuariosApli>();
        window.VerTodos = !user.isEmpty();
        window.UsuarioApli = user;
        window.NuevoRegistro = nuevo;
        window.OrdenUsuarios = order;
        // A refused load fails the test through EXPECT, but the window is still returned to the
        // caller.
        EXPECT_TRUE(platform::loadForm(window));
        return window;
    }

    frmUsuariosApliLista& list()
    {
        frmUsuariosApliLista& window = platform::form<frmUsuariosApliLista>();
        EXPECT_TRUE(platform::loadForm(window));
        return window;
    }

    // Returns the raw Variant so a Null Clave stays distinct from an empty text and hashes can be
    // compared whole. The column name is concatenated, so only literal names are passed.
    Variant stored(const QString& user, const QString& column)
    {
        return db.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM USUS_APLI WHERE Usuario=?1"),
                         {Variant(user)});
    }

    static void type(platform::controls::BoundTextBox& box, const QString& text)
    {
        box.lineEdit()->setText(text); // as the user types it
    }

    static QString shownUser(frmUsuariosApli& window) { return window.txtNombre()->Text(); }

    static void savePicture(QWidget& window, const QString& name)
    {
        // Pictures go to tarvo-screens under the system temp folder, and each path is printed so a
        // person can find it.
        const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        // Shown and given one round of events so the grab holds the laid-out window.
        window.show();
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(path));
        std::cout << "Picture: " << path.toStdString() << std::endl;
    }

    QTemporaryDir settings;
    DatabaseFixture db;
};

TEST_F(UsuariosApliWindows, RegisteredUnderTheirNames)
{
    // Registers both makers, so formByName can create each window under its object name. The test
    // unregisters them at the end so later tests do not find them.
    app::registerApplicationUserWindows();
    QWidget* listWindow = platform::formByName(QStringLiteral("frmUsuariosApliLista"));
    QWidget* recordWindow = platform::formByName(QStringLiteral("frmUsuariosApli"));
    EXPECT_NE(dynamic_cast<frmUsuariosApliLista*>(listWindow), nullptr);
    EXPECT_NE(dynamic_cast<frmUsuariosApli*>(recordWindow), nullptr);
    EXPECT_EQ(listWindow->objectName(), "frmUsuariosApliLista");
    EXPECT_EQ(recordWindow->objectName(), "frmUsuariosApli");
    platform::unregisterFormMaker(QStringLiteral("frmUsuariosApliLista"));
    platform::unregisterFormMaker(QStringLiteral("frmUsuariosApli"));
}

TEST_F(UsuariosApliWindows, AUserWhoIsNoAdministratorIsRefusedWhenEitherWindowLoads)
{
    // Signs in again as ANA of group USUARIO, replacing the Admin session from SetUp.
    app::Sesion::Inicia(QStringLiteral("ANA"), QStringLiteral("USUARIO"));
    app::registerApplicationUserWindows();
    for (const char* name : {"frmUsuariosApliLista", "frmUsuariosApli"}) {
        SCOPED_TRACE(name);
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el Administrador de "
                                       "la aplicación."),
                        mb::Critical, kTitle, mb::OK);
        QWidget* window = platform::formByName(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr);
        // The load is refused with the critical box. No answer is left pending, so the box was
        // shown, and the window does not stay loaded.
        EXPECT_FALSE(platform::loadForm(*window));
        QApplication::processEvents();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_FALSE(platform::isFormLoaded(QString::fromLatin1(name)));
    }
    platform::unregisterFormMaker(QStringLiteral("frmUsuariosApliLista"));
    platform::unregisterFormMaker(QStringLiteral("frmUsuariosApli"));
}

TEST_F(UsuariosApliWindows, ListShowsUsersAndProtectsTheAdminRow)
{
    frmUsuariosApliLista& window = list();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Usuarios de la Aplicación ") + kTitle);
    auto rs = window.datPrimaryRS().Recordset();
    ASSERT_TRUE(rs);
    // Two columns, user and group, neither editable nor extendable from the grid.
    EXPECT_EQ(window.grdDataGrid()->Columns().Count(), 2);
    EXPECT_FALSE(window.grdDataGrid()->AllowUpdate());
    EXPECT_FALSE(window.grdDataGrid()->AllowAddNew());

    // Rows by name: Admin, ANA, LUIS.
    struct Row {
        int position;
        QString user;
        bool deletable;
    };
    // The delete button follows the current row: disabled on Admin (position 1) and enabled on ANA
    // and LUIS.
    for (const Row& row : {Row{1, "Admin", false}, Row{2, "ANA", true}, Row{3, "LUIS", true}}) {
        SCOPED_TRACE(row.user.toStdString());
        rs->setAbsolutePosition(row.position);
        EXPECT_EQ(window.txtUsuario()->Text(), row.user);
        EXPECT_EQ(window.datPrimaryRSCaption()->text(), QString::number(row.position) + "/3");
        EXPECT_EQ(window.cmdEliminar()->isEnabled(), row.deletable);
    }

    // Forced on the admin row: the question, then the refusal; nothing goes.
    rs->MoveFirst();
    ScriptedPrompts prompts;
    prompts->expect(app::UsuariosApli::deleteQuestion("Admin"), mb::YesNo + mb::Question + mb::DefaultButton2, kTitle,
                    mb::Yes);
    prompts->expect(QStringLiteral("No es posible eliminar el usuario \"Admin\" pues es el Administrador por defecto "
                                   "de la aplicación."),
                    mb::Critical, kTitle, mb::OK);
    // Yes to the question, then the refusal. The table keeps its three rows.
    window.cmdEliminar_Click();
    EXPECT_EQ(db.count("USUS_APLI"), 3);

    // Nor does a deletion that reaches the recordset.
    prompts->expect(QStringLiteral("El usuario \"admin\" no se puede eliminar."), mb::Critical, kTitle, mb::OK);
    EXPECT_THROW(rs->Delete(), platform::VbError);
    EXPECT_EQ(db.count("USUS_APLI"), 3);

    // Header clicks sort the list, ascending first.
    emit window.grdDataGrid()->HeadClick(1);
    EXPECT_EQ(rs->Sort(), "Grupo ASC");
    emit window.grdDataGrid()->HeadClick(1);
    EXPECT_EQ(rs->Sort(), "Grupo DESC");
    // Sorted by group descending, the only USUARIO row, ANA, comes first and is current.
    EXPECT_EQ(window.txtUsuario()->Text(), "ANA");

    // And the list never edits a row.
    EXPECT_THROW(rs->setValue(QStringLiteral("Grupo"), Variant(QStringLiteral("USUARIO"))), platform::VbError);
    EXPECT_EQ(platform::CStr(stored("Admin", "Grupo")), "ADMIN");
}

TEST_F(UsuariosApliWindows, ListDeleteAsksWithTheNameIndented)
{
    frmUsuariosApliLista& window = list();
    auto rs = window.datPrimaryRS().Recordset();
    // Position 3 by name is LUIS.
    rs->setAbsolutePosition(3);
    ASSERT_EQ(window.txtUsuario()->Text(), "LUIS");
    const QString question = QStringLiteral("Se va a eliminar al usuario: \r\r     \"LUIS\"\r\r¿Desea continuar?");

    ScriptedPrompts prompts;
    // DefaultButton2 makes No the default. Answered No, nothing is deleted and LUIS stays current.
    prompts->expect(question, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    window.cmdEliminar_Click();
    EXPECT_EQ(db.count("USUS_APLI"), 3);
    EXPECT_EQ(window.txtUsuario()->Text(), "LUIS");

    prompts->expect(question, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    window.cmdEliminar_Click();
    EXPECT_EQ(db.count("USUS_APLI"), 2);
    EXPECT_EQ(db.count("USUS_APLI", "Usuario='LUIS'"), 0);
    // After the deletion the current row is gone, hence "?" over the remaining 2.
    EXPECT_EQ(window.datPrimaryRSCaption()->text(), "?/2");

    // The list reads the table again and finds its place.
    window.ActualizaLista();
    EXPECT_EQ(rs->RecordCount(), 2);
}

TEST_F(UsuariosApliWindows, ListKeepsItsRowWhenReadAgain)
{
    frmUsuariosApliLista& window = list();
    auto rs = window.datPrimaryRS().Recordset();
    rs->setAbsolutePosition(2);
    // Added behind the list's back; by name AARON sorts first.
    db.addApplicationUser("AARON", "Clave-Aaron", "USUARIO"); // written elsewhere, sorted first
    // After the list reads the table again it stays on ANA, which has moved from position 2 to 3
    // of 4.
    window.ActualizaLista();
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(window.txtUsuario()->Text(), "ANA");
    EXPECT_EQ(window.datPrimaryRSCaption()->text(), "3/4");
}

TEST_F(UsuariosApliWindows, NewFromTheListStartsWithTheDefaults)
{
    frmUsuariosApliLista& window = list();
    ScriptedPrompts prompts;
    struct Seen {
        bool shown = false;
        QString user, group, control, password;
        bool adding = false;
    } seen;
    // A zero-delay timer runs inside the modal loop that cmdNueva_Click starts, so the lambda sees
    // the record window while it is shown. cmdNueva_Click returns only after the lambda closes it.
    // An ASSERT inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* recordWindow = platform::findForm<frmUsuariosApli>();
        ASSERT_NE(recordWindow, nullptr);
        seen.shown = recordWindow->isVisible();
        seen.user = recordWindow->txtNombre()->Text();
        seen.group = platform::CStr(recordWindow->cmbGrupo()->Value());
        seen.control = recordWindow->txtCV2()->Text();
        seen.password = recordWindow->txtClave()->Text();
        seen.adding = recordWindow->datPrimaryRS().Recordset()->EditMode() == platform::db::adEditAdd;
        // Closing with the defaults pending asks; No drops the new user.
        prompts->expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                        mb::YesNoCancel + mb::Question, QStringLiteral("Guardar cambios..."), mb::No);
        recordWindow->cmdClose_Click();
    });
    window.cmdNueva_Click();

    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.adding);
    EXPECT_EQ(seen.user, "");
    EXPECT_EQ(seen.group, "USUARIO");
    // A new row's Cv2 holds the application's control value from the start.
    EXPECT_EQ(seen.control, app::controlValue());
    EXPECT_EQ(seen.password, "");
    EXPECT_EQ(db.count("USUS_APLI"), 3);
    EXPECT_EQ(platform::findForm<frmUsuariosApli>(), nullptr);
}

TEST_F(UsuariosApliWindows, EditFromTheListFollowsTheListOrder)
{
    frmUsuariosApliLista& window = list();
    auto rs = window.datPrimaryRS().Recordset();
    // Sorted by group descending, then name: ANA (USUARIO), then Admin and LUIS (ADMIN).
    rs->setSort(QStringLiteral("Grupo DESC, Usuario ASC")); // ANA, Admin, LUIS
    rs->MoveFirst();
    ASSERT_EQ(window.txtUsuario()->Text(), "ANA");

    QStringList stepped;
    QString order;
    QTimer::singleShot(0, [&] {
        auto* recordWindow = platform::findForm<frmUsuariosApli>();
        ASSERT_NE(recordWindow, nullptr);
        // The record window receives the list's sort as OrdenUsuarios, and Next steps through the
        // rows in that order.
        order = recordWindow->OrdenUsuarios;
        stepped << shownUser(*recordWindow);
        for (int i = 0; i < 2; ++i) {
            recordWindow->NavegadorReg()->clickButton(regista::NavButton::Next);
            stepped << shownUser(*recordWindow);
        }
        recordWindow->cmdClose_Click();
    });
    window.cmdEditar_Click();
    EXPECT_EQ(order, "Grupo DESC, Usuario ASC");
    EXPECT_EQ(stepped, QStringList({"ANA", "Admin", "LUIS"}));
    // After the record window closes, the list is still on ANA.
    EXPECT_EQ(window.txtUsuario()->Text(), "ANA");
}

TEST_F(UsuariosApliWindows, AdminRowKeepsNameAndGroupAndTakesANewPasswordAsAHash)
{
    frmUsuariosApli& window = record("admin"); // found in any letter case
    ASSERT_EQ(shownUser(window), "Admin");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Usuarios de la Aplicación ") + kTitle);
    EXPECT_FALSE(window.txtNombre()->isEnabled());
    EXPECT_FALSE(window.cmbGrupo()->isEnabled());
    EXPECT_TRUE(window.txtClave()->isEnabled());
    EXPECT_FALSE(window.NavegadorReg()->AllowDelete());
    EXPECT_TRUE(window.NavegadorReg()->button(regista::NavButton::Del)->isHidden());
    // The password box stays empty even though the row holds a hash.
    EXPECT_EQ(window.txtClave()->Text(), ""); // the stored value is never shown
    const Variant before = stored("Admin", "Clave");

    const QString password = QStringLiteral("Otra-Clave-77");
    // Typing a password marks the record modified and puts the recordset into edit mode.
    type(*window.txtClave(), password);
    EXPECT_TRUE(window.NavegadorReg()->RegModif());
    EXPECT_EQ(window.datPrimaryRS().Recordset()->EditMode(), platform::db::adEditInProgress);
    ScriptedPrompts prompts;
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    window.NavegadorReg()->RecordSave();

    const Variant after = stored("Admin", "Clave");
    EXPECT_NE(after, before);
    ASSERT_GE(sodium_init(), 0);
    const QByteArray hash = platform::CStr(after).toLatin1();
    const QByteArray typed = password.toUtf8();
    // Verified with libsodium itself, not through UsuariosApli, with the password as UTF-8 bytes.
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), typed.constData(), typed.size()), 0);
    EXPECT_EQ(window.txtClave()->Text(), "");
    EXPECT_EQ(platform::CStr(stored("Admin", "Grupo")), "ADMIN");

    // The typed text is nowhere in the database, nor in its files.
    EXPECT_EQ(db.count("USUS_APLI", "Usuario LIKE '%Otra-Clave%' OR Clave LIKE '%Otra-Clave%' OR "
                                    "Grupo LIKE '%Otra-Clave%' OR Cv2 LIKE '%Otra-Clave%'"),
              0);
    for (const QString& file : {db.path(), db.path() + "-wal", db.path() + "-journal"}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(f.readAll().contains(typed)) << file.toStdString();
        }
    }

    // Another user's row: name, group and delete come back.
    window.NavegadorReg()->clickButton(regista::NavButton::Next);
    ASSERT_EQ(shownUser(window), "ANA");
    EXPECT_TRUE(window.txtNombre()->isEnabled());
    EXPECT_TRUE(window.cmbGrupo()->isEnabled());
    EXPECT_TRUE(window.NavegadorReg()->AllowDelete());
    EXPECT_FALSE(window.NavegadorReg()->button(regista::NavButton::Del)->isHidden());
}

TEST_F(UsuariosApliWindows, ChecksBeforeSaving)
{
    // PEPE's Clave is NULL, so saving his row needs a new password before anything is written.
    db.execute(QStringLiteral("INSERT INTO USUS_APLI (Usuario, Clave, Grupo, Cv2) VALUES ('PEPE', NULL, 'USUARIO', ?1)"),
               {Variant(app::controlValue())});
    const QString duplicate = QStringLiteral("El Usuario ya existe en la base de datos.");
    struct Case {
        const char* name;
        bool nuevo;
        QString user;                                  // opened on
        std::function<void(frmUsuariosApli&)> edit;
        QString message;                               // the box, empty for "saved"
        int users;                                     // rows afterwards
    };
    const std::vector<Case> cases = {
        {"new user with a name in use, in other letters", true, "",
         [](frmUsuariosApli& w) {
             type(*w.txtNombre(), "ana");
             type(*w.txtClave(), "x1");
         },
         duplicate, 4},
        {"new user without a password", true, "",
         [](frmUsuariosApli& w) { type(*w.txtNombre(), "BEA"); }, kPasswordRequired, 4},
        {"new user without a name", true, "",
         [](frmUsuariosApli& w) { type(*w.txtClave(), "x1"); },
         QStringLiteral("El dato  \"Usuario\" no puede quedar vacío."), 4},
        {"a user without a hash needs a password", false, "PEPE",
         [](frmUsuariosApli& w) { type(*w.txtNombre(), "PEPA"); }, kPasswordRequired, 4},
        {"an empty box keeps the stored hash", false, "ANA",
         [](frmUsuariosApli& w) { w.cmbGrupo()->comboBox()->setCurrentIndex(0); }, QString(), 4},
        {"new user saved", true, "",
         [](frmUsuariosApli& w) {
             type(*w.txtNombre(), "BEA");
             type(*w.txtClave(), "Clave-Bea");
         },
         QString(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant anaHash = stored("ANA", "Clave");
        frmUsuariosApli& window = record(c.user, c.nuevo);
        c.edit(window);
        {
            ScriptedPrompts prompts;
            // An empty message means the save succeeds with the Information notice. Any other
            // message is the Exclamation refusal.
            prompts->expect(c.message.isEmpty() ? kSaved : c.message,
                            c.message.isEmpty() ? mb::Information : mb::Exclamation, kTitle, mb::OK);
            window.NavegadorReg()->RecordSave();
        }
        EXPECT_EQ(db.count("USUS_APLI"), c.users);
        // A refused save leaves the record marked modified, and a successful one clears the mark.
        EXPECT_EQ(window.NavegadorReg()->RegModif(), !c.message.isEmpty());
        if (c.user == "ANA") {
            EXPECT_EQ(stored("ANA", "Clave"), anaHash);
            EXPECT_EQ(platform::CStr(stored("ANA", "Grupo")), "ADMIN");
        }
        // Leave without saving what was refused.
        ScriptedPrompts closing;
        // After a refusal, No answers the close question. For an existing user a second OK answers
        // the box announcing the undone edit.
        if (!c.message.isEmpty()) {
            closing->answer(mb::No);
            if (!c.nuevo)
                closing->answer(mb::OK); // an undone edit is announced, a dropped new row is not
        }
        window.cmdClose_Click();
        QApplication::processEvents();
        // Each case must leave no record window, so the next record() loads a fresh one.
        ASSERT_EQ(platform::findForm<frmUsuariosApli>(), nullptr);
    }
    // The new user carries the marker and the hash of its password.
    EXPECT_EQ(platform::CStr(stored("BEA", "Cv2")), app::controlValue());
    EXPECT_EQ(platform::CStr(stored("BEA", "Grupo")), "USUARIO");
    EXPECT_TRUE(app::UsuariosApli::verifyPassword(stored("BEA", "Clave"), "Clave-Bea"));
}

TEST_F(UsuariosApliWindows, EmptyTablesAtLoading)
{
    // With both tables empty, the groups cannot be loaded (reported in the box scripted next) and
    // ANA is not found.
    db.execute(QStringLiteral("DELETE FROM USUS_APLI"));
    db.execute(QStringLiteral("DELETE FROM USUS_APLI_GRUPOS"));
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error al cargar los \"Grupos\"."), mb::Critical, kTitle, mb::OK);
    frmUsuariosApli& window = record("ANA");

    // The design-time groups, and a new row with the defaults.
    ASSERT_EQ(window.cmbGrupo()->ListCount(), 2);
    EXPECT_EQ(platform::CStr(window.cmbGrupo()->List(0, 0)), "ADMIN");
    EXPECT_EQ(platform::CStr(window.cmbGrupo()->List(1, 0)), "USUARIO");
    EXPECT_EQ(window.datPrimaryRS().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(platform::CStr(window.cmbGrupo()->Value()), "USUARIO");
    EXPECT_EQ(window.txtCV2()->Text(), app::controlValue());
}

TEST_F(UsuariosApliWindows, PasswordBoxMaskingAndUndo)
{
    frmUsuariosApli& window = record("ANA");
    // chkVerPass switches the password box between masked and plain echo and back.
    EXPECT_EQ(window.txtClave()->lineEdit()->echoMode(), QLineEdit::Password);
    window.chkVerPass()->setChecked(true);
    EXPECT_EQ(window.txtClave()->lineEdit()->echoMode(), QLineEdit::Normal);
    window.chkVerPass()->setChecked(false);
    EXPECT_EQ(window.txtClave()->lineEdit()->echoMode(), QLineEdit::Password);

    // Leaving the box writes the hash into the row (not yet saved).
    const Variant hash = stored("ANA", "Clave");
    // Shown, activated and focused so that focus really leaves the password box. The hash is
    // written to the row at that moment.
    window.show();
    QApplication::setActiveWindow(&window);
    window.txtClave()->SetFocus();
    QApplication::processEvents();
    type(*window.txtClave(), "Nada");
    window.txtNombre()->SetFocus();
    QApplication::processEvents();
    const Variant inRow = window.datPrimaryRS().Recordset()->value(QStringLiteral("Clave"));
    EXPECT_TRUE(app::UsuariosApli::verifyPassword(inRow, "Nada"));
    // The database keeps the old hash until a save.
    EXPECT_EQ(stored("ANA", "Clave"), hash);

    // Esc undoes it: nothing is written, the box empties.
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // The undo is announced, empties the password box and clears the modified mark, so the close
    // below asks nothing and stores nothing.
    window.deshacerCambios();
    EXPECT_EQ(window.txtClave()->Text(), "");
    EXPECT_FALSE(window.NavegadorReg()->RegModif());
    window.cmdClose_Click();
    EXPECT_EQ(stored("ANA", "Clave"), hash);
}

// After "Deshacer" by the clerk's routes (a click on it, Escape, Tab to it
// and Space) the keys typed next, all at once, never go to the strip: the
// user's changes undone, the box typed in shows the stored name selected and
// the name typed replaces it; a new user undone, they begin a new user again
// and the one shown is kept.
TEST_F(UsuariosApliWindows, AfterDeshacerTheKeysGoOnInTheUserNeverOnTheStrip)
{
    enum class Route { Click, Escape, TabSpace };
    struct Case {
        const char* route;
        Route by;
        const char* user;    // a saved user, renamed
        const char* newUser; // typed after "Nuevo" was undone
    };
    const Case cases[] = {
        {"a click on Deshacer", Route::Click, "EVA", "PEDRO"},
        {"Escape", Route::Escape, "IRIS", "PABLO"},
        {"Tab to Deshacer and Space", Route::TabSpace, "OLGA", "PILAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const QString user = QString::fromLatin1(c.user);
        // A fresh user for each route, so the renamed and new names never collide across cases.
        db.addApplicationUser(user, "Clave-" + user, "USUARIO");
        frmUsuariosApli& window = record(user);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        ScriptedPrompts prompts;
        QWidget* undo = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
        ASSERT_NE(undo, nullptr);
        // Presses Deshacer by one route. Tab is pressed at most 20 times until focus reaches the
        // button, then Space.
        auto undoBy = [&] {
            switch (c.by) {
            case Route::Click: QTest::mouseClick(undo, Qt::LeftButton, Qt::NoModifier, undo->rect().center()); break;
            case Route::Escape: testsupport::pressInFocused(Qt::Key_Escape); break;
            case Route::TabSpace:
                for (int i = 0; i < 20 && QApplication::focusWidget() != undo; ++i)
                    testsupport::pressInFocused(Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), undo);
                testsupport::pressInFocused(Qt::Key_Space);
                break;
            }
            QApplication::processEvents();
        };
        QLineEdit* name = window.txtNombre()->lineEdit();
        ASSERT_TRUE(testsupport::focusAsClerk(*window.txtNombre()));
        // The caret goes to the end so the queued X is appended to the stored name.
        name->end(false);
        testsupport::typeQueued(QStringLiteral("X"));
        ASSERT_EQ(name->text(), user + "X");

        prompts->expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
        undoBy();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        // After the undo, focus is back in the name box with the stored name selected. The name
        // typed next replaces it instead of reaching the navigator strip.
        ASSERT_EQ(QApplication::focusWidget(), name);
        EXPECT_EQ(name->text(), user);
        EXPECT_EQ(name->selectedText(), user);
        testsupport::typeQueued(user + "NA");
        EXPECT_EQ(name->text(), user + "NA");
        prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
        QWidget* save = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdSave"));
        QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(db.count("USUS_APLI", "Usuario='" + user + "NA'"), 1);
        const int users = db.count("USUS_APLI");

        QWidget* nuevo = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdNew"));
        // Nuevo puts the caret in the name box of a new row.
        QTest::mouseClick(nuevo, Qt::LeftButton, Qt::NoModifier, nuevo->rect().center());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), name);
        testsupport::typeQueued(QStringLiteral("PE"));
        // Undoing an addition raises no box: none was scripted, and none is left pending.
        undoBy();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        auto rs = window.datPrimaryRS().Recordset();
        ASSERT_EQ(rs->EditMode(), platform::db::adEditNone);
        const QString shown = shownUser(window);
        ASSERT_EQ(QApplication::focusWidget(), name) << "the user shown: " << shown.toStdString();
        testsupport::typeQueued(QString::fromLatin1(c.newUser));
        EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(name->text(), QString::fromLatin1(c.newUser));
        type(*window.txtClave(), "Clave-Nueva");
        prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
        QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(db.count("USUS_APLI"), users + 1);
        EXPECT_EQ(db.count("USUS_APLI", "Usuario='" + QString::fromLatin1(c.newUser) + "' AND Grupo='USUARIO'"), 1);
        EXPECT_EQ(db.count("USUS_APLI", "Usuario='" + shown + "'"), 1);
        window.cmdClose_Click();
        QApplication::processEvents();
    }
}

// On a screen the undo's box takes the activation and its closing gives it
// back: the window reads its row again then. The box the clerk was typing in
// keeps the stored name selected, as the undo left it, whichever way the box
// was answered, and the name typed next replaces it.
TEST_F(UsuariosApliWindows, TheActivationAfterTheUndosBoxKeepsTheStoredNameSelected)
{
    enum class Route { Click, Escape };
    const struct {
        const char* route;
        Route by;
        const char* user;
    } cases[] = {{"a click on Deshacer", Route::Click, "ROSALIA"}, {"Escape", Route::Escape, "MARINA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        const QString user = QString::fromLatin1(c.user);
        db.addApplicationUser(user, "Clave-" + user, "USUARIO");
        frmUsuariosApli& window = record(user);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        ScriptedPrompts prompts;
        QLineEdit* name = window.txtNombre()->lineEdit();
        ASSERT_TRUE(testsupport::focusAsClerk(*window.txtNombre()));
        name->end(false);
        testsupport::typeQueued(QStringLiteral("XX"));
        ASSERT_EQ(name->text(), user + "XX");

        // The box is another window: it is active while it is answered.
        QWidget box;
        prompts->expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
        box.show();
        QApplication::setActiveWindow(&box);
        QApplication::processEvents();
        if (c.by == Route::Click) {
            // RecordUndo is what the Deshacer button runs. Escape runs deshacerCambios.
            window.NavegadorReg()->RecordUndo(); // what its button runs
        } else {
            window.deshacerCambios();
        }
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        box.hide();
        // Giving the activation back makes the window read its row again. The stored name must
        // still be selected afterwards.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();

        ASSERT_EQ(QApplication::focusWidget(), name);
        EXPECT_EQ(name->text(), user);
        EXPECT_EQ(name->selectedText(), user);
        testsupport::typeQueued(user + "ZZ");
        EXPECT_EQ(name->text(), user + "ZZ");
        prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
        QWidget* save = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdSave"));
        QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(db.count("USUS_APLI", "Usuario='" + user + "ZZ'"), 1);
        // The typed text must replace the selection, never be inserted before the stored name.
        EXPECT_EQ(db.count("USUS_APLI", "Usuario='ZZ" + user + "'"), 0);
        window.cmdClose_Click();
        QApplication::processEvents();
    }
}

// "Guardar" clicked greys itself: the box the clerk was typing in shows the
// name saved selected, and the name typed at once after the save replaces
// it, never lost on the strip nor appended to the stored one.
TEST_F(UsuariosApliWindows, AfterGuardarClickedTheNameTypedAgainReplacesTheSavedOne)
{
    db.addApplicationUser("ELENA", "Clave-Elena", "USUARIO");
    frmUsuariosApli& window = record("ELENA");
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    ScriptedPrompts prompts;
    QLineEdit* name = window.txtNombre()->lineEdit();
    ASSERT_TRUE(testsupport::focusAsClerk(*window.txtNombre()));
    name->end(false);
    // NA is appended, so the save renames ELENA to ELENANA.
    testsupport::typeQueued(QStringLiteral("NA"));
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    QWidget* save = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdSave"));
    QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(db.count("USUS_APLI", "Usuario='ELENANA'"), 1);

    // After the save, the caret stays in the name box with the saved name selected.
    ASSERT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->selectedText(), "ELENANA");
    testsupport::typeQueued(QStringLiteral("ELENAS"));
    EXPECT_EQ(name->text(), "ELENAS");
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(db.count("USUS_APLI", "Usuario='ELENAS' AND Grupo='USUARIO'"), 1);
    // A single name starting with ELENA remains: the second save renamed the row rather than
    // adding one.
    EXPECT_EQ(db.count("USUS_APLI", "Usuario LIKE 'ELENA%'"), 1);
    window.cmdClose_Click();
    QApplication::processEvents();
}

// A password is only what the clerk typed into the password box. A new user
// typed (name, Tab, password) and saved, by a click on "Guardar" or by Tab
// and Space: the caret is back in the name box, not in the password box the
// save emptied, and the next user's name typed at once begins a new user.
// Each user signs in with the password typed for them.
TEST_F(UsuariosApliWindows, AfterANewUserIsSavedTheNextNameBeginsAnotherUserNeverAPassword)
{
    // Both routes to Guardar, each with its own pair of names.
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "Tab and Space" : "a click on Guardar");
        const QString first = byKeys ? QStringLiteral("JUAN") : QStringLiteral("JAIME");
        const QString second = byKeys ? QStringLiteral("PEDRO") : QStringLiteral("PABLO");
        frmUsuariosApli& window = record(QString(), true);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        ScriptedPrompts prompts;
        QWidget* save = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdSave"));
        const auto saveNow = [&] {
            prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
            if (byKeys) {
                ASSERT_TRUE(testsupport::focusAsClerk(*save));
                testsupport::pressInFocused(Qt::Key_Space);
            } else {
                QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
            }
            QApplication::processEvents();
            EXPECT_EQ(prompts->pendingAnswers(), 0u);
        };
        ASSERT_TRUE(testsupport::focusAsClerk(*window.txtNombre()));
        // The tab in the queued text moves from the name box to the password box.
        testsupport::typeQueued(first + "\tClave-" + first);
        saveNow();
        ASSERT_EQ(db.count("USUS_APLI", "Usuario='" + first + "'"), 1);
        // After the save the caret is in the name box, not in the password box the save emptied.
        EXPECT_NE(QApplication::focusWidget(), window.txtClave()->lineEdit());
        EXPECT_EQ(QApplication::focusWidget(), window.txtNombre()->lineEdit());

        testsupport::typeQueued(second + "\tClave-" + second);
        // The second name, typed at once, begins another new row.
        EXPECT_EQ(window.datPrimaryRS().Recordset()->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(window.txtNombre()->Text(), second);
        saveNow();
        EXPECT_TRUE(app::UsuariosApli::verifyPassword(stored(first, "Clave"), "Clave-" + first));
        EXPECT_TRUE(app::UsuariosApli::verifyPassword(stored(second, "Clave"), "Clave-" + second));
        window.cmdClose_Click();
        QApplication::processEvents();
    }
}

// A database whose only user is the protected administrator: "Nuevo" then
// "Deshacer" shows the administrator again, whose name is disabled. The
// caret is not put in its password box: the name typed on at once begins a
// new user, and the administrator's password is as it was.
TEST_F(UsuariosApliWindows, TheLoneAdministratorsUndoneNuevoLeavesNoCaretInItsPasswordBox)
{
    // Only the protected Admin row is left.
    db.execute(QStringLiteral("DELETE FROM USUS_APLI WHERE Usuario <> 'Admin'"));
    const Variant adminPassword = stored("Admin", "Clave");
    frmUsuariosApli& window = record("Admin");
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    ScriptedPrompts prompts;
    QWidget* nuevo = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdNew"));
    QTest::mouseClick(nuevo, Qt::LeftButton, Qt::NoModifier, nuevo->rect().center());
    QApplication::processEvents();
    // The undo of an addition shows no box here.
    QWidget* undo = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
    // Deshacer on the added row shows Admin again, with no box.
    QTest::mouseClick(undo, Qt::LeftButton, Qt::NoModifier, undo->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(shownUser(window), "Admin");
    EXPECT_NE(QApplication::focusWidget(), window.txtClave()->lineEdit());

    // With Admin's name box disabled, the queued name still begins a new user, and its password
    // goes into that new row's box.
    testsupport::typeQueued(QStringLiteral("MARTA\tClave-Marta"));
    EXPECT_EQ(window.datPrimaryRS().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window.txtNombre()->Text(), "MARTA");
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    QWidget* save = window.NavegadorReg()->findChild<QWidget*>(QStringLiteral("CmdSave"));
    QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_TRUE(app::UsuariosApli::verifyPassword(stored("MARTA", "Clave"), "Clave-Marta"));
    // Admin's stored password is untouched.
    EXPECT_EQ(stored("Admin", "Clave"), adminPassword);
    window.cmdClose_Click();
    QApplication::processEvents();
}

TEST_F(UsuariosApliWindows, LoadingFailureIsShownAndUnloads)
{
    // A connection string with the wrong database password.
    app::Globales::CadenaConexion.replace(QStringLiteral("Prueba-1234"), QStringLiteral("Otra-Clave1"));
    const QString refused = QStringLiteral("No es una contraseña válida.");
    ScriptedPrompts prompts;
    // The groups cannot be read: reported, and the design-time list stays.
    prompts->expect(QStringLiteral("Error -2147217843\r (") + refused
                        + QStringLiteral(") en procedimiento CreaRecordsetADO del Módulo FBDatos."),
                    mb::Critical, kTitle, mb::OK);
    prompts->expect(QStringLiteral("Error al cargar los \"Grupos\"."), mb::Critical, kTitle, mb::OK);
    // The data control's own box, then the window's, and it unloads.
    prompts->expect(refused, mb::Critical, QString(), mb::OK);
    prompts->expect(QStringLiteral("Nº -2147217843\r") + refused, mb::Exclamation, kTitle, mb::OK);
    frmUsuariosApli& window = platform::form<frmUsuariosApli>();
    window.UsuarioApli = QStringLiteral("ANA");
    EXPECT_FALSE(platform::loadForm(window));
    QApplication::processEvents();
    EXPECT_EQ(platform::findForm<frmUsuariosApli>(), nullptr);
}

// begin hands back no paint device, which ImprimeForm reports as a print cancelled by the user.
class RefusingPrinter : public platform::report::PrinterService {
public:
    std::unique_ptr<QPagedPaintDevice> begin(platform::report::PrintJob&) override { return nullptr; }
};

TEST_F(UsuariosApliWindows, CancelledPrintIsReported)
{
    frmUsuariosApli& window = record("ANA");
    // The previous printer service is kept and put back after the print.
    auto previous = platform::report::setPrinterService(std::make_shared<RefusingPrinter>());
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Impresión cancelada por el usuario."), mb::Exclamation, kTitle, mb::OK);
    window.ImprimeForm();
    platform::report::setPrinterService(previous);
}

TEST_F(UsuariosApliWindows, PicturesOfBothWindows)
{
    frmUsuariosApliLista& listWindow = list();
    // Position 2 is ANA. The list is given a fixed size before its picture is taken.
    listWindow.datPrimaryRS().Recordset()->setAbsolutePosition(2);
    listWindow.showNormal();
    listWindow.resize(520, 380);
    savePicture(listWindow, QStringLiteral("usuarios-apli-lista.png"));

    frmUsuariosApli& recordWindow = record("ANA");
    savePicture(recordWindow, QStringLiteral("usuarios-apli-usuario.png"));
    // Prev goes from ANA to Admin. The password is typed so the picture shows the box with input
    // in it.
    recordWindow.NavegadorReg()->clickButton(regista::NavButton::Prev);
    ASSERT_EQ(shownUser(recordWindow), "Admin");
    type(*recordWindow.txtClave(), "Secreta");
    savePicture(recordWindow, QStringLiteral("usuarios-apli-admin.png"));
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // The typed password is undone, with its announcement, before the fixture removes the windows.
    recordWindow.deshacerCambios();
}

} // namespace
