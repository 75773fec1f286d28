/*
 * Tests for the options window: each test opens it over a temporary home folder, a test database
 * and an ini written from the working globals, then drives its controls and checks the outcome.
 * The outcome is checked in the working globals, the ini bytes, the focus and tab, and the message
 * boxes the scripted prompts expect. A save that is refused must leave the globals and the ini
 * byte for byte as they were. A save that is accepted must update both and call the main window's
 * two status-bar refreshers, company first, then contract.
 */
#include "shell/frmOptions.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/Sesion.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "platform/UserSettings.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/OptionGroup.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "shell/OpcionesValores.h"
#include "shell/OptionsWindow.h"
#include "platform/FormFactory.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <vector>

namespace G = app::Globales;
namespace mb = platform::mb;
namespace op = shell::opciones;
using platform::Variant;
using shell::frmOptions;

// The main window as the options window sees it: two invokable refreshers.
class MainWindowStandIn : public QWidget {
    Q_OBJECT
public:
    // The object name is frmMain, and SetUp registers the object under it, so the options window
    // can reach these two refreshers.
    MainWindowStandIn() { setObjectName(QStringLiteral("frmMain")); }
    // Records the working company at the moment of the call, so a test sees the value after Apply,
    // e.g. "Empr:E02" once E02 was applied.
    Q_INVOKABLE void BarraEstadoActualizaEmprActual() { calls.push_back(QStringLiteral("Empr:") + G::EMPRESA); }
    Q_INVOKABLE void BarraEstadoActualizaCtoActual() { calls.push_back(QStringLiteral("Cto:") + G::CONTRATO); }
    // Arrival order is kept; an empty list means no refresher ran, which the refused-save test
    // relies on.
    QStringList calls;
};

namespace {

// The flag sum that the validation warnings carry; the scripted prompts compare the whole sum, so
// a box with plain Exclamation does not match it.
const int kWarning = mb::Exclamation + mb::OKOnly + mb::SystemModal;

// Each test starts from the same data. E01 (NORTE) has one client with contracts C0001 and C0002,
// and E02 (ESTE) has client HOSPITAL with contract C0009. The working context is E01, the test
// client and C0001.
class frmOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept so TearDown can put the environment back for later tests in the same process.
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", dir.path().toUtf8());
        platform::setUserSettingsFolder(dir.path() + QStringLiteral("/settings"));
        // Both resets come before the connection string is set, so nothing from an earlier test
        // keeps a connection to another database.
        G::ResetWorkingState();
        app::DataEnv::Reset();
        // The connection string goes both to the globals and to the shared data environment the
        // window opens.
        G::CadenaConexion = db.connectionString();
        app::DataEnv::TARVO().setConnectionString(db.connectionString());

        db.addCompany(QStringLiteral("E01"), QStringLiteral("NORTE"));
        db.addClient({});
        db.addContract({});
        db.addContract({.code = "C0002", .object = "LIMPIEZA"});
        db.addCompany(QStringLiteral("E02"), QStringLiteral("ESTE"));
        db.addClient({.company = "E02", .nif = "B00000002", .name = "HOSPITAL"});
        db.addContract({.company = "E02", .client = "B00000002", .code = "C0009", .object = "JARDINES"});

        // Both folders exist so the folder checks on Apply pass. PATHBACKUP below points to a
        // folder that is never created, which one test uses to show that the backup path is not
        // checked.
        exportDir = dir.path() + QStringLiteral("/EXPORT/");
        recibosDir = dir.path() + QStringLiteral("/RECIBOS/");
        ASSERT_TRUE(QDir().mkpath(exportDir));
        ASSERT_TRUE(QDir().mkpath(recibosDir));

        // The ini as the program leaves it, without PATHBD and USER.
        G::VERSIONINI = G::kVersionIni;
        G::EMPRESA = QStringLiteral("E01");
        G::CLIENTE = testsupport::kClient;
        G::CONTRATO = QStringLiteral("C0001");
        G::PATHEXPORT = exportDir;
        G::PATHRECIBOS = recibosDir;
        G::PATHBACKUP = dir.path() + QStringLiteral("/NO_EXISTE/");
        G::MAY_NOM = true;
        G::MAY_APE = false;
        G::MAY_DOM = true;
        // Province 28 is what the load test expects to show as MADRID, with municipality 28079
        // shown as MADRID too.
        G::PROVINCIA = 28;
        G::MUNICIPIO = QStringLiteral("28079");
        G::PAGADORESFORMDEFECTO = QStringLiteral("frmPAGADORES");
        G::USUARIOSFORMDEFECTO = QStringLiteral("frmUSUARIOS_LISTADO");
        G::USUARIOSFILTROESTADO = QStringLiteral("BAJA");
        G::COMPROBAR_VERSION = true;
        G::CSAUTOMATICA = true;
        G::CSMOMENTO = 2;
        G::CSNUMMAX = 5;
        G::ARCHIVO_PREFIJO = QStringLiteral("REC");
        G::ARCHIVO_EXTENSION = QStringLiteral("PR1");
        G::PLAZO_FECHA_CARGO = 5;
        // Writes the version and then every working value into tarvo.ini, so each test starts from
        // the same file; later cases call it again to rebuild that file.
        G::GuardarIniVERSIONINI();
        G::GuardarValoresIniciales(QStringLiteral("Config"));

        // The session's own values, which the window must not write.
        G::PATHBD = QStringLiteral("/datos/tarvo.mdb");
        G::USER = QStringLiteral("ana");

        // The main window is shown and registered before the session starts; the session as ADMIN
        // passes the permission check on load.
        main.show();
        platform::registerForm(main);
        app::Sesion::Inicia(QStringLiteral("ANA"), QStringLiteral("ADMIN"));
    }

    void TearDown() override
    {
        // A test may leave the window open after a failed expectation; deleting it here keeps it
        // from leaking into the next test.
        if (QWidget* w = platform::findForm(QStringLiteral("frmOptions")))
            delete w;
        // Lets deferred deletions and close events finish before the session and data environment
        // are reset.
        QApplication::processEvents();
        app::Sesion::Termina();
        app::DataEnv::Reset();
        G::ResetWorkingState();
        platform::setUserSettingsFolder(QString());
        qputenv("TARVO_HOME", previousHome);
    }

    QString iniFile() const { return dir.path() + QStringLiteral("/tarvo.ini"); }
    // An unreadable file gives an empty array, so a before/after comparison of bytes catches any
    // write, including a file created or removed.
    QByteArray iniBytes() const
    {
        QFile file(iniFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString ini(const QString& section, const QString& key) const
    {
        return platform::readIniValue(iniFile(), section, key, QStringLiteral("<none>"));
    }

    frmOptions& open()
    {
        // Returns the one registered instance, creating it if needed; after the event loop runs,
        // the load has filled the controls, which the load test checks straight after this call.
        frmOptions& w = platform::form<frmOptions>();
        w.show();
        w.activateWindow();
        // Offscreen nothing activates the window by itself; without an active window, focus
        // changes and the focus-out checks do not run.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        return w;
    }

    static void focus(QWidget* widget)
    {
        // Processing events afterwards lets the focus-in and focus-out handlers (list reloads, the
        // list-match check) run before the next assertion.
        widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    static bool hasFocus(QWidget* control)
    {
        QWidget* f = QApplication::focusWidget();
        // A child counts as focus in the control, because composite controls such as the combos
        // pass focus to an inner line edit.
        return f && (f == control || control->isAncestorOf(f));
    }

    static std::string describeFocus()
    {
        std::string out = "focus:";
        // Walks from the focused widget up to the window, giving class and object name of each,
        // for failure messages.
        for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
            out += std::string(" ") + f->metaObject()->className() + "(" + f->objectName().toStdString() + ")";
        return out;
    }

    static void typeInto(QWidget* control, const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        // Keys are sent to whatever has focus, so typing only starts when focus is inside the
        // control; the assertion returns from this helper early otherwise.
        ASSERT_TRUE(target && (target == control || control->isAncestorOf(target)));
        for (const QChar c : text) {
            // Only the text matters, so the key code is Key_unknown; a press and a release are
            // sent for each character, as a keyboard would send them.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    }

    static void closePopups()
    {
        // As a click outside would: the combo that owns the list closes it.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            // The list view of a combo is a child of a popup, so the loop climbs parents until it
            // finds the owning combo, if there is one.
            QWidget* owner = popup->parentWidget();
            while (owner && !qobject_cast<QComboBox*>(owner))
                owner = owner->parentWidget();
            if (owner)
                static_cast<QComboBox*>(owner)->hidePopup();
            else
                popup->close();
        }
        // Lets the hidden popups and any focus return settle before the window is reactivated.
        QApplication::processEvents();
        // Offscreen nothing gives the activation back to the dialog.
        if (QWidget* w = platform::findForm(QStringLiteral("frmOptions"))) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QApplication::processEvents();
        }
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the database
    // fixture, the prompts and the main window.
    QTemporaryDir dir;
    QByteArray previousHome;
    testsupport::DatabaseFixture db;
    // Queues the expected message boxes with their flags, title and the answer to give, and folder
    // answers for the browser; pendingAnswers counts those not yet used.
    ScriptedPrompts prompts;
    MainWindowStandIn main;
    QString exportDir;
    QString recibosDir;
};

TEST_F(frmOptionsTest, AUserWhoIsNoAdministratorIsRefusedWhenTheWindowLoads)
{
    // Starting a second session replaces the administrator from SetUp with a plain user.
    app::Sesion::Inicia(QStringLiteral("PEPE"), QStringLiteral("USUARIO"));
    prompts->expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el Administrador de la "
                                   "aplicación."),
                    mb::Critical, app::appTitle(), mb::OK);
    // The refusal comes from the load itself: loadForm returns false after the critical box, and
    // the form is not left registered.
    EXPECT_FALSE(platform::loadForm(platform::form<frmOptions>()));
    QApplication::processEvents();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmOptions")));
}

TEST_F(frmOptionsTest, LoadFillsEveryControlFromTheIni)
{
    // The window must take the company from the file, so the in-memory E02 is replaced by E01 on
    // load.
    G::EMPRESA = QStringLiteral("E02"); // only in memory: the load rereads the file
    // The connection is closed beforehand, so the window opens it and marks that it did so
    // (boConexionAbierta).
    ASSERT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateClosed);
    frmOptions& w = open();

    EXPECT_EQ(w.windowTitle(), QStringLiteral(" Gestión de Facturación - Opciones"));
    EXPECT_EQ(G::EMPRESA, QStringLiteral("E01"));
    EXPECT_TRUE(w.boConexionAbierta());
    EXPECT_EQ(w.CmbEmpresas()->Text(), QStringLiteral("NORTE"));
    EXPECT_EQ(w.CmbEmpresas()->Value(), Variant(QStringLiteral("E01")));
    EXPECT_EQ(w.CmbEmpresas()->ListCount(), 2);
    EXPECT_EQ(w.CmbClientes()->Text(), QStringLiteral("AYUNTAMIENTO DE PRUEBA"));
    EXPECT_EQ(w.CmbClientes()->ListCount(), 1);
    EXPECT_EQ(w.CmbContratos()->Text(), QStringLiteral("COMEDOR ESCOLAR"));
    EXPECT_EQ(w.CmbContratos()->ListCount(), 2);
    EXPECT_EQ(w.LblNumObra()->text(), QStringLiteral("C0001"));
    EXPECT_EQ(w.txtExport()->Text(), exportDir);
    // The three boxes map to MAY_NOM, MAY_APE and MAY_DOM in that order: true, false, true gives
    // 1, 0, 1.
    EXPECT_EQ(w.ChkNombresMay(0)->value(), 1);
    EXPECT_EQ(w.ChkNombresMay(1)->value(), 0);
    EXPECT_EQ(w.ChkNombresMay(2)->value(), 1);
    EXPECT_EQ(w.txtRecibos()->Text(), recibosDir);
    EXPECT_EQ(w.txtPrefijo()->Text(), QStringLiteral("REC"));
    EXPECT_EQ(w.txtExtension()->MaxLength(), 3);
    EXPECT_EQ(w.cmbPlazoFechaCargo()->Text(), QStringLiteral("5"));
    EXPECT_EQ(w.CmbProvincia()->Text(), QStringLiteral("MADRID"));
    EXPECT_EQ(w.CmbProvincia()->BoundText(), QStringLiteral("28"));
    EXPECT_EQ(w.DCmMUNICIPIO()->Text(), QStringLiteral("MADRID"));
    EXPECT_EQ(w.DCmMUNICIPIO()->list().text(0), QString());
    // Each option group shows its stored value by index: frmPAGADORES is 1, frmUSUARIOS_LISTADO 0,
    // BAJA 1, and CSMOMENTO 2 is index 1.
    EXPECT_EQ(w.optPagadoresForm()->selectedIndex(), 1);
    EXPECT_EQ(w.optUsuariosForm()->selectedIndex(), 0);
    EXPECT_EQ(w.optUsuariosEstado()->selectedIndex(), 1);
    EXPECT_EQ(w.chkControlVersiones()->value(), 1);
    EXPECT_EQ(w.optMomentoCS()->selectedIndex(), 1);
    EXPECT_EQ(w.cmbNumMaxCS()->Text(), QStringLiteral("5"));
    // Both number combos offer 31 rows, the last being "30", and accept two typed characters.
    for (auto* combo : {w.cmbNumMaxCS(), w.cmbPlazoFechaCargo()}) {
        ASSERT_EQ(combo->ListCount(), 31);
        EXPECT_EQ(combo->List(30, 0), Variant(QStringLiteral("30")));
        EXPECT_EQ(combo->MaxLength(), 2);
    }
    // Nothing edited yet, so Apply and Undo (CmdActualizar) start off.
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    EXPECT_FALSE(w.CmdActualizar()->isEnabled());
    EXPECT_FALSE(w.boCambioEmpresa());
    EXPECT_FALSE(w.boCambioCliente());
}

TEST_F(frmOptionsTest, IncompleteContextStopsTheSaveAtTheFirstMissingChoice)
{
    struct Case {
        const char* name;
        QString key;
        QString value;
        QString message;
    };
    // The cases follow the order of the checks: company, then client, then contract. Each breaks
    // one of them, and the save stops at that one.
    const std::vector<Case> cases = {
        {"no company", QStringLiteral("EMPRESA"), QString(), QStringLiteral("Seleccione una Empresa Actual...")},
        {"a client that no longer exists", QStringLiteral("CLIENTE"), QStringLiteral("X9999999X"),
         QStringLiteral("Seleccione un Cliente Actual...")},
        {"a contract of another client", QStringLiteral("CONTRATO"), QStringLiteral("C0009"),
         QStringLiteral("Seleccione un Contrato Actual...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the ini from the globals restored at the end of the previous case, so each case
        // breaks only its own key.
        G::GuardarValoresIniciales(QStringLiteral("Config"));
        // An empty value is read as "keep": remove the key instead.
        platform::writeIniValue(iniFile(), QStringLiteral("General"), c.key,
                                c.value.isEmpty() ? std::optional<QString>() : std::optional<QString>(c.value));
        // A removed key keeps the memory value, so for the company case the memory value must be
        // cleared as well.
        G::EMPRESA = c.key == QStringLiteral("EMPRESA") ? QString() : G::EMPRESA;
        const QByteArray before = iniBytes();
        frmOptions& w = open();
        if (c.key == QStringLiteral("EMPRESA")) {
            EXPECT_EQ(w.CmbClientes()->ListCount(), 0);
            EXPECT_EQ(w.CmbContratos()->ListCount(), 0);
        }
        // OK warns, keeps the window, writes nothing and shows the first tab, where the three
        // choices are.
        prompts->expect(c.message, kWarning, app::appTitle(), mb::OK);
        w.cmdOK()->click();
        closePopups();
        EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmOptions")));
        EXPECT_FALSE(w.boCambiosAplicados());
        EXPECT_EQ(iniBytes(), before);
        EXPECT_EQ(w.SSTab()->Tab(), 0);
        // The window is deleted rather than cancelled, and the three context globals are put back
        // for the next case.
        delete &w;
        QApplication::processEvents();
        G::EMPRESA = QStringLiteral("E01");
        G::CLIENTE = testsupport::kClient;
        G::CONTRATO = QStringLiteral("C0001");
    }
}

// The context loaded lacks a choice (a company chosen, no current client,
// the company having clients): Apply is on after loading and after Undo,
// and answers as OK does, storing nothing.
TEST_F(frmOptionsTest, WithAChoiceStillMissingApplyAnswersAsOkDoes)
{
    // A company with clients but no current client: the load leaves the client combo empty, and
    // Apply is on at once.
    G::CLIENTE.clear();
    G::CONTRATO.clear();
    G::GuardarValoresIniciales(QStringLiteral("Config"));
    const QByteArray before = iniBytes();
    frmOptions& w = open();
    ASSERT_GT(w.CmbClientes()->ListCount(), 0);
    EXPECT_FALSE(w.CmdActualizar()->isEnabled());
    // Apply and OK give the same warning, store nothing, keep the window and put focus on the
    // client combo.
    for (QPushButton* button : {w.cmdApply(), w.cmdOK()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->isEnabled());
        prompts->expect(QStringLiteral("Seleccione un Cliente Actual..."), kWarning, app::appTitle(), mb::OK);
        QTest::mouseClick(button, Qt::LeftButton);
        closePopups();
        EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmOptions")));
        EXPECT_FALSE(w.boCambiosAplicados());
        EXPECT_TRUE(hasFocus(w.CmbClientes())) << describeFocus();
        EXPECT_EQ(iniBytes(), before);
        EXPECT_EQ(G::CLIENTE, QString());
    }
    // Undo only turns on after an edit; after it Apply stays on, because the client is still
    // missing.
    w.txtPrefijo()->setText(QStringLiteral("OTRO"));
    w.CmdActualizar()->click();
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    EXPECT_FALSE(w.CmdActualizar()->isEnabled());

    // Once the client is chosen, Apply takes it and goes off.
    focus(w.CmbClientes());
    w.CmbClientes()->setText(QStringLiteral("AYUNTAMIENTO DE PRUEBA"));
    focus(w.CmbContratos());
    w.CmbContratos()->setText(QStringLiteral("COMEDOR ESCOLAR"));
    QTest::mouseClick(w.cmdApply(), Qt::LeftButton);
    EXPECT_TRUE(w.boCambiosAplicados());
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    EXPECT_EQ(G::CLIENTE, testsupport::kClient);
    EXPECT_EQ(ini(QStringLiteral("General"), QStringLiteral("CLIENTE")), testsupport::kClient);
}

// A new firm's database: no company to choose; the box says where to make
// one, and the window stays for Cancel.
TEST_F(frmOptionsTest, WithoutAnyCompanyTheRefusalSaysToCreateOneFirst)
{
    // A second fixture with no companies; the data environment is reset and pointed at it, and the
    // context globals are cleared.
    testsupport::DatabaseFixture empty;
    app::DataEnv::Reset();
    G::CadenaConexion = empty.connectionString();
    app::DataEnv::TARVO().setConnectionString(empty.connectionString());
    G::EMPRESA.clear();
    G::CLIENTE.clear();
    G::CONTRATO.clear();
    frmOptions& w = open();
    ASSERT_EQ(w.CmbEmpresas()->ListCount(), 0);

    prompts->expect(QStringLiteral("Aún no hay ninguna empresa que elegir como Empresa Actual.\r\r"
                                   "Cree antes la empresa en la ventana \"Empresas\" (menú \"Archivo\" > "
                                   "\"Empresas\", o el botón \"Empresa\" de la barra de herramientas) y vuelva "
                                   "después aquí para elegirla."),
                    kWarning, app::appTitle(), mb::OK);
    // The window stays open so the user can still Cancel; focus goes to the empty company combo.
    w.cmdOK()->click();
    closePopups();
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmOptions")));
    EXPECT_FALSE(w.boCambiosAplicados());
    EXPECT_TRUE(hasFocus(w.CmbEmpresas())) << describeFocus();
}

TEST_F(frmOptionsTest, ChangingTheCompanyClearsAtOnceAndListsReloadWhenTheFocusLeaves)
{
    frmOptions& w = open();
    focus(w.CmbEmpresas());
    // The company change clears client and contract at once, but the client list still holds E01's
    // client (column 2 is the name) until focus leaves the company combo.
    w.CmbEmpresas()->setValue(Variant(QStringLiteral("E02")));
    EXPECT_EQ(w.CmbClientes()->Text(), QString());
    EXPECT_EQ(w.CmbContratos()->Text(), QString());
    EXPECT_TRUE(w.boCambioEmpresa());
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    EXPECT_TRUE(w.CmdActualizar()->isEnabled());
    EXPECT_EQ(w.CmbClientes()->List(0, 2), Variant(QStringLiteral("AYUNTAMIENTO DE PRUEBA")));

    // Leaving the company combo reloads clients for E02; the contract list is only reloaded when
    // focus leaves the client combo.
    focus(w.CmbClientes());
    EXPECT_FALSE(w.boCambioEmpresa());
    ASSERT_EQ(w.CmbClientes()->ListCount(), 1);
    EXPECT_EQ(w.CmbClientes()->List(0, 2), Variant(QStringLiteral("HOSPITAL")));
    EXPECT_EQ(w.CmbContratos()->List(0, 3), Variant(QStringLiteral("COMEDOR ESCOLAR")));

    w.CmbClientes()->setText(QStringLiteral("HOSPITAL"));
    EXPECT_TRUE(w.boCambioCliente());
    focus(w.CmbContratos());
    EXPECT_FALSE(w.boCambioCliente());
    ASSERT_EQ(w.CmbContratos()->ListCount(), 1);
    w.CmbContratos()->setText(QStringLiteral("JARDINES"));
    // The label shows the code of the chosen contract.
    EXPECT_EQ(w.LblNumObra()->text(), QStringLiteral("C0009"));

    w.cmdApply()->click();
    EXPECT_TRUE(w.boCambiosAplicados());
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    EXPECT_FALSE(w.CmdActualizar()->isEnabled());
    EXPECT_EQ(G::EMPRESA, QStringLiteral("E02"));
    EXPECT_EQ(G::CLIENTE, QStringLiteral("B00000002"));
    EXPECT_EQ(G::CONTRATO, QStringLiteral("C0009"));
    EXPECT_EQ(ini(QStringLiteral("General"), QStringLiteral("CONTRATO")), QStringLiteral("C0009"));
    // After Apply the main window is refreshed, company first and then contract, with the applied
    // values.
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("Empr:E02"), QStringLiteral("Cto:C0009")}));
}

TEST_F(frmOptionsTest, AppliedValuesReachTheWorkingStateAndTheIni)
{
    frmOptions& w = open();
    w.cmbNumMaxCS()->setText(QStringLiteral("99"));
    w.cmbPlazoFechaCargo()->setText(QStringLiteral("12"));
    // Choosing another province reloads the municipalities; the first row stays empty.
    w.CmbProvincia()->setText(QStringLiteral("BARCELONA"));
    ASSERT_GT(w.DCmMUNICIPIO()->ListCount(), 1);
    EXPECT_EQ(w.DCmMUNICIPIO()->list().text(0), QString());
    w.DCmMUNICIPIO()->setText(QStringLiteral("SABADELL"));
    w.optPagadoresForm()->setSelectedIndex(0);
    w.optUsuariosForm()->setSelectedIndex(1);
    w.optUsuariosEstado()->setSelectedIndex(2);
    w.optMomentoCS()->setSelectedIndex(0);
    w.chkRemesaEnZip()->setValue(1);
    w.ChkNombresMay(1)->setValue(1);
    w.ChkNombresMay(2)->setValue(0);
    w.chkControlVersiones()->setValue(0);
    w.txtSufijo()->setText(QStringLiteral("S"));
    w.cmdApply()->click();
    ASSERT_TRUE(w.boCambiosAplicados());

    struct Case {
        QString section;
        QString key;
        QString stored;
    };
    // The ini keeps codes and bound values, not the shown texts: BARCELONA is stored as 8 and
    // SABADELL as 8187. The option indices become the values shown here, and the check boxes
    // become True or False.
    const std::vector<Case> cases = {
        {QStringLiteral("Seguridad"), QStringLiteral("CSNUMMAX"), QStringLiteral("99")},
        {QStringLiteral("Remesa"), QStringLiteral("PLAZO_FECHA_CARGO"), QStringLiteral("12")},
        {QStringLiteral("General"), QStringLiteral("PROVINCIA"), QStringLiteral("8")},
        {QStringLiteral("General"), QStringLiteral("MUNICIPIO"), QStringLiteral("8187")},
        {QStringLiteral("Formularios"), QStringLiteral("PAGADORESFORMDEFECTO"), QStringLiteral("frmPAGADORES_LISTADO")},
        {QStringLiteral("Formularios"), QStringLiteral("USUARIOSFORMDEFECTO"), QStringLiteral("frmUSUARIOS")},
        {QStringLiteral("Formularios"), QStringLiteral("USUARIOSFILTROESTADO"), QStringLiteral("TODOS")},
        {QStringLiteral("Seguridad"), QStringLiteral("CSMOMENTO"), QStringLiteral("1")},
        {QStringLiteral("General"), QStringLiteral("COMPRIMIR_REMESA"), QStringLiteral("True")},
        {QStringLiteral("General"), QStringLiteral("MAY_APE"), QStringLiteral("True")},
        {QStringLiteral("General"), QStringLiteral("MAY_DOM"), QStringLiteral("False")},
        {QStringLiteral("Seguridad"), QStringLiteral("COMPROBAR_VERSION"), QStringLiteral("False")},
        {QStringLiteral("Remesa"), QStringLiteral("ARCHIVO_SUFIJO"), QStringLiteral("S")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(ini(c.section, c.key), c.stored);
    }
    EXPECT_EQ(G::CSNUMMAX, 99);
    EXPECT_EQ(G::PLAZO_FECHA_CARGO, 12);
    EXPECT_EQ(G::PROVINCIA, 8);
    EXPECT_EQ(G::MUNICIPIO, QStringLiteral("8187"));
    EXPECT_EQ(G::CSMOMENTO, 1);
    EXPECT_TRUE(G::COMPRIMIR_REMESA);
    EXPECT_FALSE(G::COMPROBAR_VERSION);

    // The empty first row of the municipalities stores no municipality.
    w.DCmMUNICIPIO()->setBoundText(QString());
    EXPECT_EQ(w.DCmMUNICIPIO()->Text(), QString());
    w.cmdApply()->click();
    ASSERT_TRUE(w.boCambiosAplicados());
    EXPECT_EQ(G::MUNICIPIO, QString());
}

TEST_F(frmOptionsTest, ProvinceZeroKeepsThePromptAndNoMunicipalities)
{
    // Province 0 with no municipality key: the combo keeps its prompt text, which matches no row,
    // and no municipalities are listed.
    platform::writeIniValue(iniFile(), QStringLiteral("General"), QStringLiteral("PROVINCIA"), QStringLiteral("0"));
    platform::writeIniValue(iniFile(), QStringLiteral("General"), QStringLiteral("MUNICIPIO"), std::nullopt);
    G::MUNICIPIO.clear();
    frmOptions& w = open();
    EXPECT_EQ(w.CmbProvincia()->Text(), QStringLiteral("<Seleccione una Provincia>"));
    EXPECT_FALSE(w.CmbProvincia()->MatchedWithList());
    EXPECT_EQ(w.DCmMUNICIPIO()->ListCount(), 0);
}

TEST_F(frmOptionsTest, ClientNameNotInTheListKeepsTheFocus)
{
    frmOptions& w = open();
    focus(w.CmbClientes());
    // The line edit is cleared first so the typed text replaces the loaded client name.
    w.CmbClientes()->comboBox()->lineEdit()->clear();
    typeInto(w.CmbClientes(), QStringLiteral("NADIE"));
    EXPECT_EQ(w.CmbClientes()->Text(), QStringLiteral("NADIE"));
    // Text that matches no row leaves the bound value null.
    EXPECT_TRUE(platform::IsNull(w.CmbClientes()->Value()));

    prompts->expect(QStringLiteral("¡Seleccione un elemento de la lista!"), mb::Information, app::appTitle(), mb::OK);
    // Moving focus away shows the information box and brings focus back to the client combo, on
    // the first tab.
    focus(w.txtExport());
    QApplication::processEvents();
    closePopups();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_TRUE(hasFocus(w.CmbClientes()));
    EXPECT_EQ(w.SSTab()->Tab(), 0);
}

TEST_F(frmOptionsTest, RefusedSaveLeavesWorkingStateAndIniAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void(frmOptions&)> spoil;
        QString message;
        int flags;
        std::function<QWidget*(frmOptions&)> focused;
        int tab;
    };
    // Each case spoils one field on its own tab: the empty copy count on tab 3, with plain
    // Exclamation, and the province prompt on tab 1, with kWarning.
    const std::vector<Case> cases = {
        {"empty backup count", [](frmOptions& w) { w.cmbNumMaxCS()->setText(QString()); },
         QStringLiteral("Escriba el dato \"Nº máximo de Copias en carpeta\" correctamente."), mb::Exclamation,
         [](frmOptions& w) -> QWidget* { return w.cmbNumMaxCS(); }, 3},
        {"placeholder province",
         [](frmOptions& w) { w.CmbProvincia()->setText(QStringLiteral("<Seleccione una Provincia>")); },
         QStringLiteral("Seleccione una Provincia Actual..."), kWarning,
         [](frmOptions& w) -> QWidget* { return w.CmbProvincia(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmOptions& w = open();
        const op::Opciones before = op::opcionesActuales();
        const QByteArray iniBefore = iniBytes();
        // Edits that a copy before the checks would let through.
        w.txtPrefijo()->setText(QStringLiteral("NUEVO"));
        w.ChkNombresMay(1)->setValue(1);
        focus(w.CmbEmpresas());
        w.CmbEmpresas()->setValue(Variant(QStringLiteral("E02")));
        focus(w.CmbClientes());
        w.CmbClientes()->setText(QStringLiteral("HOSPITAL"));
        focus(w.CmbContratos());
        w.CmbContratos()->setText(QStringLiteral("JARDINES"));
        c.spoil(w);

        // Apply and OK behave alike: the box, no change to the globals or the ini, the window
        // kept, and the tab and focus of the bad field.
        for (QPushButton* button : {w.cmdApply(), w.cmdOK()}) {
            prompts->expect(c.message, c.flags, app::appTitle(), mb::OK);
            button->click();
            closePopups();
            EXPECT_FALSE(w.boCambiosAplicados());
            EXPECT_EQ(op::opcionesActuales(), before);
            EXPECT_EQ(iniBytes(), iniBefore);
            EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmOptions")));
            EXPECT_EQ(w.SSTab()->Tab(), c.tab);
            EXPECT_TRUE(hasFocus(c.focused(w))) << describeFocus();
        }
        EXPECT_TRUE(main.calls.isEmpty());

        // Cancel closes without writing or copying anything.
        w.cmdCancel()->click();
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmOptions")));
        EXPECT_EQ(op::opcionesActuales(), before);
        EXPECT_EQ(iniBytes(), iniBefore);
    }
}

TEST_F(frmOptionsTest, MissingExportFolderBringsTheCreateQuestion)
{
    frmOptions& w = open();
    const op::Opciones before = op::opcionesActuales();
    const QByteArray iniBefore = iniBytes();
    // A folder under the temporary home that does not exist yet.
    const QString nueva = dir.path() + QStringLiteral("/NUEVA/");
    w.txtExport()->setText(nueva);
    const QString question = QStringLiteral("La carpeta \"") + nueva + QStringLiteral("\" no existe.\r\r¿Desea crearla?");

    // Answering Cancel to the create question brings the critical box and a refused save; focus
    // goes back to the export box.
    prompts->expect(question, mb::OKCancel + mb::Question, app::appTitle(), mb::Cancel);
    prompts->expect(QStringLiteral("¡Seleccione o escriba una carpeta correcta!"), mb::Critical, app::appTitle(),
                    mb::OK);
    w.cmdApply()->click();
    EXPECT_FALSE(w.boCambiosAplicados());
    EXPECT_FALSE(QFileInfo::exists(nueva));
    EXPECT_EQ(op::opcionesActuales(), before);
    EXPECT_EQ(iniBytes(), iniBefore);
    EXPECT_TRUE(hasFocus(w.txtExport()));

    // Agreeing creates it and the save goes through.
    prompts->expect(question, mb::OKCancel + mb::Question, app::appTitle(), mb::OK);
    prompts->expect(QStringLiteral("Carpeta creada con éxito."), mb::Information, app::appTitle(), mb::OK);
    w.cmdApply()->click();
    EXPECT_TRUE(w.boCambiosAplicados());
    EXPECT_TRUE(QFileInfo(nueva).isDir());
    EXPECT_EQ(G::PATHEXPORT, nueva);
    EXPECT_EQ(ini(QStringLiteral("General"), QStringLiteral("PATHEXPORT")), nueva);

    // The backup folder is taken as typed, never probed.
    const QString backup = dir.path() + QStringLiteral("/OTRA/");
    // The backup path is stored as typed; the folder is neither checked nor created.
    w.txtBackup()->setText(backup);
    w.cmdApply()->click();
    EXPECT_TRUE(w.boCambiosAplicados());
    EXPECT_EQ(G::PATHBACKUP, backup);
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(frmOptionsTest, OkWithNothingChangedWritesTheIniWithoutPathbdAndUser)
{
    frmOptions& w = open();
    // A key taken away behind the window's back comes back with the write.
    ASSERT_TRUE(platform::deleteIniKey(iniFile(), QStringLiteral("Remesa"), QStringLiteral("PLAZO_FECHA_CARGO")));
    ASSERT_FALSE(w.cmdApply()->isEnabled());

    w.cmdOK()->click();
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmOptions")));
    EXPECT_EQ(ini(QStringLiteral("Remesa"), QStringLiteral("PLAZO_FECHA_CARGO")), QStringLiteral("5"));
    EXPECT_EQ(ini(QStringLiteral("General"), QStringLiteral("PATHBD")), QStringLiteral("<none>"));
    EXPECT_EQ(ini(QStringLiteral("General"), QStringLiteral("USER")), QStringLiteral("<none>"));
    EXPECT_EQ(G::PATHBD, QStringLiteral("/datos/tarvo.mdb"));
    EXPECT_EQ(G::USER, QStringLiteral("ana"));
    // OK refreshes both status-bar parts even when nothing changed.
    EXPECT_EQ(main.calls.size(), 2);
    // The window opened the connection, so its unload closed it.
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateClosed);
}

TEST_F(frmOptionsTest, AConnectionOpenBeforeStaysOpen)
{
    // Opened by the test, so the window does not count the connection as its own and leaves it
    // open when it closes.
    app::DataEnv::TARVO().Open();
    frmOptions& w = open();
    EXPECT_FALSE(w.boConexionAbierta());
    w.cmdCancel()->click();
    QApplication::processEvents();
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
}

TEST_F(frmOptionsTest, UndoRefillsFromTheIni)
{
    frmOptions& w = open();
    w.txtPrefijo()->setText(QStringLiteral("NUEVO"));
    w.ChkNombresMay(0)->setValue(0);
    w.optUsuariosEstado()->setSelectedIndex(2);
    w.CmbEmpresas()->setValue(Variant(QStringLiteral("E02")));
    ASSERT_TRUE(w.CmdActualizar()->isEnabled());
    // Written after the edits; Undo rereads the file, so the new suffix reaches both the box and
    // the global.
    platform::writeIniValue(iniFile(), QStringLiteral("Remesa"), QStringLiteral("ARCHIVO_SUFIJO"),
                            QStringLiteral("ZZ"));

    // Undo restores every control, including the company context, and turns Apply and Undo off.
    w.CmdActualizar()->click();
    EXPECT_EQ(w.txtPrefijo()->Text(), QStringLiteral("REC"));
    EXPECT_EQ(w.txtSufijo()->Text(), QStringLiteral("ZZ"));
    EXPECT_EQ(G::ARCHIVO_SUFIJO, QStringLiteral("ZZ"));
    EXPECT_EQ(w.ChkNombresMay(0)->value(), 1);
    EXPECT_EQ(w.optUsuariosEstado()->selectedIndex(), 1);
    EXPECT_EQ(w.CmbEmpresas()->Text(), QStringLiteral("NORTE"));
    EXPECT_EQ(w.CmbClientes()->Text(), QStringLiteral("AYUNTAMIENTO DE PRUEBA"));
    EXPECT_EQ(w.CmbContratos()->Text(), QStringLiteral("COMEDOR ESCOLAR"));
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    EXPECT_FALSE(w.CmdActualizar()->isEnabled());
    EXPECT_FALSE(w.boCambioEmpresa());
    EXPECT_FALSE(w.boCambioCliente());
}

TEST_F(frmOptionsTest, BrowsedFolderArrivesWithATrailingSeparator)
{
    frmOptions& w = open();
    const QString elegida = dir.path() + QStringLiteral("/ELEGIDA");
    // The folder answer is queued before the click; the browser starts at the current recibos
    // folder, and the chosen path gets a trailing "/".
    prompts->answerFolder(elegida);
    w.cmdCarpetaRecBus()->click();
    EXPECT_EQ(w.txtRecibos()->Text(), elegida + QStringLiteral("/"));
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    ASSERT_FALSE(prompts->shown().empty());
    EXPECT_EQ(prompts->shown().back().folder.title, QStringLiteral("Seleccione Carpeta de Recibos"));
    EXPECT_EQ(prompts->shown().back().folder.initialFolder, recibosDir);

    // A folder that does not exist starts the browser at the program folder;
    // cancelling changes nothing.
    const QString backup = w.txtBackup()->Text();
    // An empty answer stands for Cancel, and the text stays as it was. A backup folder that does
    // not exist starts the browser at the home folder.
    prompts->answerFolder(QString());
    w.cmdCarpetaBackupBus()->click();
    EXPECT_EQ(w.txtBackup()->Text(), backup);
    EXPECT_EQ(prompts->shown().back().folder.title, QStringLiteral("Seleccione Carpeta de Backup"));
    EXPECT_EQ(prompts->shown().back().folder.initialFolder, dir.path());

    // A path that already ends in "/" is used as it is.
    prompts->answerFolder(exportDir);
    w.cmdCarpetaExportus()->click();
    EXPECT_EQ(prompts->shown().back().folder.title, QStringLiteral("Seleccione Carpeta de Exportación"));
    EXPECT_EQ(w.txtExport()->Text(), exportDir);
}

TEST_F(frmOptionsTest, FocusBringsTheControlsTabForward)
{
    frmOptions& w = open();
    struct Case {
        const char* name;
        QWidget* control;
        int tab;
    };
    const std::vector<Case> cases = {
        {"txtExtension", w.txtExtension(), 2},
        {"DCmMUNICIPIO", w.DCmMUNICIPIO(), 1},
        {"optMomentoCSSalir", w.optMomentoCS()->option(1), 3},
        {"CmbContratos", w.CmbContratos(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks that the control sits on the expected page, then shows the next page (wrapping
        // after 3) before giving it focus.
        const int page = w.SSTab()->pageOf(c.control);
        EXPECT_EQ(page, c.tab);
        // A control on a page that is not showing gets the focus (as the tab
        // key or a check gives it): its page comes forward.
        w.SSTab()->setTab((c.tab + 1) % 4);
        QApplication::processEvents();
        focus(c.control);
        EXPECT_EQ(w.SSTab()->Tab(), c.tab);
        EXPECT_TRUE(hasFocus(c.control));
    }
}

TEST_F(frmOptionsTest, OpenedByNameAndModallyItClosesOnOk)
{
    // Registering makes the window creatable by name; the maker is removed at the end so later
    // tests do not see it.
    shell::registerOptionsWindow();
    QWidget* made = platform::formByName(QStringLiteral("frmOptions"));
    ASSERT_NE(dynamic_cast<frmOptions*>(made), nullptr);
    EXPECT_EQ(made->objectName(), QStringLiteral("frmOptions"));
    // With EMPRESA removed, the load keeps E01 from memory, and OK writes it back.
    ASSERT_TRUE(platform::deleteIniKey(iniFile(), QStringLiteral("General"), QStringLiteral("EMPRESA")));

    bool clicked = false;
    // The single shot fires inside the modal loop, where the window already exists, and clicks OK
    // there; the flag proves it ran before showModal returned.
    QTimer::singleShot(0, [&] {
        if (auto* w = platform::findForm<frmOptions>()) {
            clicked = true;
            w->cmdOK()->click();
        }
    });
    platform::showModal(*made, &main);
    QApplication::processEvents();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmOptions")));
    EXPECT_EQ(ini(QStringLiteral("General"), QStringLiteral("EMPRESA")), QStringLiteral("E01"));
    platform::unregisterFormMaker(QStringLiteral("frmOptions"));
}

TEST_F(frmOptionsTest, PicturesOfTheFourTabs)
{
    frmOptions& w = open();
    // Saves a picture of each tab under the system temp folder and prints its path; only a
    // successful save is asserted.
    QDir folder(QDir::temp().filePath(QStringLiteral("tarvo-screens")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QStringList names = {QStringLiteral("general"), QStringLiteral("formularios"), QStringLiteral("recibos"),
                               QStringLiteral("seguridad")};
    for (int i = 0; i < 4; ++i) {
        w.SSTab()->setTab(i);
        QApplication::processEvents();
        const QString path = folder.filePath(QStringLiteral("frmOptions-%1-%2.png").arg(i).arg(names[i]));
        ASSERT_TRUE(w.grab().save(path));
        std::cout << "picture: " << path.toStdString() << std::endl;
    }
}

} // namespace

#include "frmOptionsTest.moc"
