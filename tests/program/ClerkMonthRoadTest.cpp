// A clerk's month through the program's own windows, from the main window on
// a new database: a new client and contract with its concept groups,
// concepts, counter and profile; three payers and four service users given
// the profile's concepts; the month's run; an invoice with a generated line
// edited and a line added; the remittance file; the payer invoices and a
// list printed; the bulk state changes; every window closed and "Salir".
// And a new firm's first start, from a database as the set-up command makes
// it: the company through its window, chosen in the options, the first
// client through the toolbar, its contract made current from the status
// bar, and the month billed.
// Keys go to the focused widget and clicks to the controls, as a user's do.

#include "program/WindowCatalog.h"

#include "app/Globales.h"
#include "app/SecuritySettings.h"
#include "app/Sesion.h"
#include "billing/NumeracionDialogo.h"
#include "billing/frmGENERACIONFACTURAS.h"
#include "billing/frmMENU_FACTURACION.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/frmFACTURASPAGADORDETALLES.h"
#include "runs/EstadosReciboReglas.h"
#include "runs/frmESTADOSFACTURA.h"
#include "runs/frmESTADOSRECIBO.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_LISTA.h"
#include "platform/report/Report.h"
#include "tarvolib/frmDialogo.h"
#include "tarvolib/frmFECHA1.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "masterdata/frmCLIENTES.h"
#include "masterdata/frmCONTRATOS.h"
#include "masterdata/frmCONTRATOS_CONSULTA.h"
#include "masterdata/frmEMPRESAS.h"
#include "masterdata/frmPERFILES.h"
#include "masterdata/frmPERFILES_CONCEPTOS.h"
#include "masterdata/frmPERFILES_SELECCION.h"
#include "forms/GridEditor.h"
#include "payers/frmPagadores.h"
#include "users/frmUSUARIOS.h"
#include "users/frmUSUARIOS_CONCEPTOS.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DesignFont.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "platform/controls/DataList.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "shell/AvisosContexto.h"
#include "shell/frmMain.h"
#include "shell/frmOptions.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace G = app::Globales;
namespace mb = platform::mb;
using platform::Variant;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kClient = QStringLiteral("P2800000H");
const QString kContract = QStringLiteral("C0500");
const QString kAccount = QStringLiteral("21000418450200051332");

// The widget that has the keyboard now.
QWidget* focused()
{
    QWidget* widget = QApplication::focusWidget();
    EXPECT_NE(widget, nullptr) << "nothing has the focus";
    return widget;
}

// Types text into whatever has the focus, key by key.
void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        const int key = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? int(u) : int(Qt::Key_unknown);
        QWidget* target = focused();
        if (!target)
            return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void pressKey(int key)
{
    QWidget* target = focused();
    if (!target)
        return;
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Fills the grid's current row from its first column on, Tab between cells.
void typeRow(DataGrid& grid, const QStringList& cells)
{
    grid.SetFocus();
    grid.setCol(0);
    QApplication::processEvents();
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            pressKey(Qt::Key_Tab);
        typeKeys(cells.at(i));
    }
}

// The main window on the harness's database, and the steps both roads take.
class ClerkRoad : public ::testing::Test {
protected:
    explicit ClerkRoad(const WindowHarness::Options& options = {}) : harness(options) {}

    // Signs user in and opens the main window, as the program starts.
    void startMain(const QString& user)
    {
        ASSERT_TRUE(home.isValid() && receipts.isValid());
        previousHome = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home.path().toUtf8());
        previousFont = QApplication::font();
        platform::useDesignFont(); // as the program starts
        program::registerWindows();
        G::PATHRECIBOS = receipts.path() + QLatin1Char('/');
        G::USER = user;
        app::Sesion::Inicia(user, QStringLiteral("ADMIN"));
        G::PROVINCIA = 28;
        G::USUARIOSFORMDEFECTO = QStringLiteral("frmUSUARIOS");
        G::PAGADORESFORMDEFECTO = QStringLiteral("frmPAGADORES");
        main = &platform::form<shell::frmMain>();
        main->copiaSeguridad = [](std::int16_t, bool) {};
        platform::loadForm(*main);
        main->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (main)
            platform::unloadForm(main);
        QApplication::processEvents();
        qputenv("TARVO_HOME", previousHome);
        QApplication::setFont(previousFont);
    }

    // The window of that name, loaded and visible, driven from now on.
    template <class W>
    W* take(const QString& name)
    {
        QApplication::processEvents();
        auto* window = dynamic_cast<W*>(platform::findForm(name));
        EXPECT_NE(window, nullptr) << name.toStdString() << " is not loaded";
        if (window) {
            EXPECT_TRUE(window->isVisible()) << name.toStdString();
            harness.adopt(window);
        }
        return window;
    }

    void save(const QString& navigator = QStringLiteral("NavegadorReg1"))
    {
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(navigator + QStringLiteral("/CmdSave"));
    }

    QString stored(const QString& sql) { return platform::CStr(harness.db().scalar(sql)); }

    // Chooses an entry of the run window's action list and presses its button.
    void act(runs::frmFACTURACION& run, int action)
    {
        if (!run.CmdHacer()->isVisible())
            run.SSTab1()->setTab(1);
        run.CmAccion()->setListIndex(action);
        harness.click(QStringLiteral("CmdHacer"));
        QApplication::processEvents();
    }

    // "Configuración" > "Opciones...": choose picks the working context,
    // the province, folders and backup count are filled in, then "Aceptar".
    void chooseInOptions(const std::function<void(shell::frmOptions&)>& choose)
    {
        whenShown<shell::frmOptions>([this, choose](shell::frmOptions& opciones) {
            activate(opciones);
            choose(opciones);
            opciones.CmbProvincia()->setText(QStringLiteral("MADRID"));
            opciones.txtExport()->setText(receipts.path() + QLatin1Char('/'));
            opciones.txtRecibos()->setText(receipts.path() + QLatin1Char('/'));
            opciones.cmbNumMaxCS()->setText(QStringLiteral("5"));
            opciones.cmdOK()->click();
        });
        main->menuItem(QStringLiteral("mnuViewOptions"))->trigger();
        QApplication::processEvents();
    }

    // The fields of the contract C0500 typed into its new row.
    void typeNewContract(masterdata::frmCONTRATOS& contrato)
    {
        harness.type(QStringLiteral("MkCOD_CTO"), kContract);
        harness.type(QStringLiteral("txtOBJ_CTO"), QStringLiteral("AYUDA A DOMICILIO"));
        harness.type(QStringLiteral("txtPREFIJOCODUSU_CTO"), QStringLiteral("5"));
        harness.type(QStringLiteral("DTP_FECFIN_CTO"), QStringLiteral("31/12/2099"));
        contrato.SSTab1()->setTab(1);
        harness.type(QStringLiteral("CmbVENCPAG_CTO"), QStringLiteral("30"));
        harness.type(QStringLiteral("DCmTIPONUMFACTUSUS_CTO"), QStringLiteral("UN NÚMERO DE FACTURA POR USUARIO"));
    }

    // From the client window: the contract with its concept groups,
    // concepts, counter and profile; both windows closed at the end.
    void contractOf(masterdata::frmCLIENTES* clientes);
    // Three payers and four service users of the current contract, given
    // the profile's concepts.
    void payersAndUsers();
    // The month's run (its number) generated from the toolbar's billing
    // menu and opened in the run window.
    void generateMonth(const QString& month);
    // November's run from the toolbar's billing menu; the run window.
    runs::frmFACTURACION* billNovember();

    QTemporaryDir home;
    QTemporaryDir receipts;
    QByteArray previousHome;
    QFont previousFont;

    platform::ScopedClock clock{platform::DateValue(QDate(2026, 11, 26), QTime(9, 0))};
    WindowHarness harness;
    QPointer<shell::frmMain> main;
};

// A firm whose company is in the database and current.
class ClerkMonthRoad : public ClerkRoad {
protected:
    void SetUp() override
    {
        harness.db().addCompany();
        G::EMPRESA = testsupport::kCompany;
        G::CLIENTE.clear();
        G::CONTRATO.clear();
        startMain(QStringLiteral("Admin"));
    }

    // A new client with its contract, payers and users, billed for
    // November: the run window on that run.
    runs::frmFACTURACION* newClientBilledForNovember();
};

// "Contratos" from the toolbar with no current client: the box says how to
// choose one; the clerk types the new contract, chooses the client in the
// options meanwhile, comes back to the contract and saves it: it takes that
// client.
TEST_F(ClerkMonthRoad, AContractBegunWithNoCurrentClientTakesTheOneChosenMeanwhile)
{
    harness.db().addClient({});
    harness.expect(shell::avisos::textoContratoSinCliente(), mb::Information, kTitle, mb::OK);
    main->Toolbar1_ButtonClick(QStringLiteral("Contratos"));
    auto* contrato = take<masterdata::frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(contrato, nullptr);
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNIF_CLIENTE"))->Text(), "");
    typeNewContract(*contrato);

    chooseInOptions([](shell::frmOptions& opciones) {
        opciones.CmbClientes()->setFocus();
        opciones.CmbClientes()->setText(QStringLiteral("AYUNTAMIENTO DE PRUEBA"));
        opciones.CmbContratos()->setFocus();
        QApplication::processEvents();
    });
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmOptions")));
    ASSERT_EQ(G::CLIENTE, testsupport::kClient);

    // Back in the contract window, as the clerk's click there does.
    activate(*contrato->window());
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNIF_CLIENTE"))->Text(),
              testsupport::kClient);
    save();
    EXPECT_EQ(stored(QStringLiteral("SELECT COD_EMPRESA || '/' || NIF_CLIENTE || '/' || COD_CTO FROM CONTRATOS")),
              testsupport::kCompany + "/" + testsupport::kClient + "/" + kContract);
}

void ClerkRoad::contractOf(masterdata::frmCLIENTES* clientes)
{
    // --- Its contract, from the client's contracts button.
    harness.click(QStringLiteral("CmdContratos"));
    auto* contrato = take<masterdata::frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(contrato, nullptr);
    typeNewContract(*contrato);
    save();
    ASSERT_EQ(harness.db().count(QStringLiteral("CONTRATOS"), QStringLiteral("COD_CTO='C0500'")), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT OBJ_CTO FROM CONTRATOS")).toStdString(), "AYUDA A DOMICILIO");

    // --- Its concept groups: a new contract has none.
    whenShown<forms::GridEditor>([&](forms::GridEditor& grupos) {
        activate(grupos);
        harness.adopt(&grupos);
        for (const auto& [code, name] : {std::pair{QStringLiteral("COM"), QStringLiteral("COMIDAS")},
                                         std::pair{QStringLiteral("SAD"), QStringLiteral("AYUDA A DOMICILIO")}}) {
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
            typeKeys(code);
            pressKey(Qt::Key_Tab);
            typeKeys(name);
            save();
        }
        harness.click(QStringLiteral("cmdClose"));
    });
    contrato->SSTab1()->setTab(0);
    harness.click(QStringLiteral("cmdGruposConceptos"));
    ASSERT_EQ(harness.db().count(QStringLiteral("CONCEPTOS_GRUPOS"), QStringLiteral("COD_CTO='C0500'")), 2);
    harness.adopt(contrato);
    activate(*contrato);

    // --- Two concepts, each group picked with the mouse.
    contrato->SSTab1()->setTab(3);
    DataGrid& conceptos = *contrato->grdDataGridCONCEPTOS();
    for (const auto& [cells, group] :
         {std::pair{QStringList{"COMID", "COMIDA", "COMIDA A DOMICILIO", "4", "5.5"}, QStringLiteral("COM")},
          std::pair{QStringList{"HORA", "HORA SAD", "HORA DE AYUDA A DOMICILIO", "11", "12.35"}, QStringLiteral("SAD")}}) {
        harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdNew"));
        typeRow(conceptos, cells);
        conceptos.setEditActive(false);
        contrato->grdDataGridCONCEPTOS_ButtonClick(5);
        QListWidget* list = contrato->DLstCOD_CONCEPTOGR()->listWidget();
        ASSERT_TRUE(list->isVisible());
        const QList<QListWidgetItem*> items = list->findItems(group, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        QApplication::processEvents();
        EXPECT_EQ(conceptos.Columns(5).Text(), group);
        conceptos.setCol(7);
        conceptos.SetFocus();
        typeKeys(group == QStringLiteral("COM") ? QStringLiteral("1") : QStringLiteral("2"));
        conceptos.setEditActive(false);
        save(QStringLiteral("NavegadorReg2Conceptos"));
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(COD_CONCEPTO || '/' || COD_CONCEPTOGR, ';') FROM "
                                    "(SELECT * FROM CONCEPTOS ORDER BY ORDEN_CONCEPTO)")),
              "COMID/COM;HORA/SAD");

    // --- This year's counter.
    contrato->SSTab1()->setTab(1);
    harness.click(QStringLiteral("NavegadorReg2NumFact/CmdNew"));
    typeRow(*contrato->grdDataGridNUMFACT(), {QStringLiteral("2026"), QStringLiteral("0"), QStringLiteral("0")});
    contrato->grdDataGridNUMFACT()->setEditActive(false);
    save(QStringLiteral("NavegadorReg2NumFact"));
    EXPECT_EQ(harness.db().count(QStringLiteral("NUMFACT"), QStringLiteral("COD_CTO='C0500'")), 1);

    // --- A profile with both concepts.
    contrato->SSTab1()->setTab(2);
    whenShown<masterdata::frmPERFILES>([&](masterdata::frmPERFILES& perfiles) {
        harness.adopt(&perfiles);
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        harness.type(QStringLiteral("txtCOD_PERFIL"), QStringLiteral("BAS"));
        harness.type(QStringLiteral("txtNOMBRE_PERFIL"), QStringLiteral("BÁSICO"));
        save();
        whenShown<masterdata::frmPERFILES_CONCEPTOS>([&](masterdata::frmPERFILES_CONCEPTOS& lineas) {
            harness.adopt(&lineas);
            for (const auto& [conceptCode, units] : {std::pair{QStringLiteral("COMID"), QStringLiteral("20")},
                                                     std::pair{QStringLiteral("HORA"), QStringLiteral("8")}}) {
                if (!lineas.rowChanged())
                    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
                lineas.CmbF_COD_CONCEPTO()->setValue(Variant(conceptCode));
                harness.type(QStringLiteral("txtNUNID_CONCEPTO"), units);
                save();
            }
            harness.click(QStringLiteral("cmdClose"));
        });
        harness.click(QStringLiteral("CmdEditarConceptos"));
        harness.adopt(&perfiles);
        harness.click(QStringLiteral("cmdClose"));
    });
    harness.click(QStringLiteral("CmdEditarPerfil"));
    harness.adopt(contrato);
    EXPECT_EQ(harness.db().count(QStringLiteral("PERFILES_CONCEPTOS"), QStringLiteral("COD_PERFIL='BAS'")), 2);
    harness.click(QStringLiteral("cmdClose"));
    harness.adopt(clientes);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
}

void ClerkRoad::payersAndUsers()
{
    // --- Three payers, one without municipality.
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PAGEDIT"));
    auto* pagadores = take<payers::frmPagadores>(payers::frmPagadores::formName());
    ASSERT_NE(pagadores, nullptr);
    const struct {
        const char* nif;
        const char* surname;
        const char* name;
        const char* postCode;
    } payersToAdd[] = {{"11111111H", "ZAPATA", "JUAN", "28001"},
                       {"22222222J", "ALONSO", "MARÍA", "28002"},
                       {"33333333P", "BRAVO", "LUIS", ""}};
    for (const auto& p : payersToAdd) {
        if (pagadores->DatPrimaryRs().Recordset()->EditMode() != platform::db::adEditAdd)
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        harness.type(QStringLiteral("MkNIF"), QString::fromUtf8(p.nif));
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QString::fromUtf8(p.surname));
        harness.type(QStringLiteral("txtNombre"), QString::fromUtf8(p.name));
        harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("CALLE MAYOR 1"));
        if (*p.postCode)
            harness.type(QStringLiteral("MkCP"), QString::fromUtf8(p.postCode));
        save();
    }
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("COD_CTO='C0500'")), 3);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();

    // --- Four users, each given the profile's concepts.
    main->Toolbar1_ButtonMenuClick(QStringLiteral("USUEDIT"));
    auto* usuarios = take<users::frmUSUARIOS>(QStringLiteral("frmUSUARIOS"));
    ASSERT_NE(usuarios, nullptr);
    const struct {
        const char* surname;
        const char* payer;
    } usersToAdd[] = {{"ZAPATA", "11111111H"}, {"ZAPATA", "11111111H"}, {"ALONSO", "22222222J"}, {"BRAVO", "33333333P"}};
    for (const auto& u : usersToAdd) {
        if (usuarios->DatPrimaryRs().Recordset()->EditMode() != platform::db::adEditAdd)
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        usuarios->SSTab1()->setTab(0);
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QString::fromUtf8(u.surname));
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("EVA"));
        harness.type(QStringLiteral("MkNIF_PAG"), QString::fromUtf8(u.payer));
        harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("CALLE MAYOR 1"));
        harness.type(QStringLiteral("txtLOCALIDAD"), QStringLiteral("MADRID"));
        usuarios->SSTab1()->setTab(1);
        harness.type(QStringLiteral("DTP_FALTA"), QStringLiteral("01/10/2026"));
        harness.type(QStringLiteral("MkCCC"), kAccount);
        save();
        usuarios->SSTab1()->setTab(2);
        whenShown<users::frmUSUARIOS_CONCEPTOS>([&](users::frmUSUARIOS_CONCEPTOS& conceptosUsuario) {
            harness.adopt(&conceptosUsuario);
            whenShown<masterdata::frmPERFILES_SELECCION>([&](masterdata::frmPERFILES_SELECCION& picker) {
                picker.CmbF_PERFIL()->setValue(Variant(QStringLiteral("BAS")));
                picker.cmdOK_Click();
            });
            harness.expect(QStringLiteral("¡Conceptos del Perfil añadidos!"), mb::Information, kTitle, mb::OK);
            harness.click(QStringLiteral("cmd2AñadirPerfil"));
            harness.click(QStringLiteral("cmdClose"));
        });
        harness.click(QStringLiteral("CmdEditarConceptos"));
        harness.adopt(usuarios);
    }
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_CTO='C0500'")), 4);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"), QStringLiteral("COD_CTO='C0500'")), 8);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
}

void ClerkRoad::generateMonth(const QString& month)
{
    whenShown<billing::frmGENERACIONFACTURAS>([this, month](billing::frmGENERACIONFACTURAS& generacion) {
        EXPECT_EQ(generacion.CmbAño()->Text(), "2026");
        generacion.DCmMes()->setBoundText(month);
        whenShown<billing::NumeracionDialogo>([](billing::NumeracionDialogo& numeros) { numeros.cmdOK()->click(); });
        harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
        harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo + mb::Question, kTitle,
                       mb::Yes);
        generacion.CmdGenerar()->click();
    });
    main->Toolbar1_ButtonMenuClick(QStringLiteral("FGEN"));
}

runs::frmFACTURACION* ClerkRoad::billNovember()
{
    // --- November's run, from the toolbar's billing menu.
    generateMonth(QStringLiteral("11"));
    auto* run = take<runs::frmFACTURACION>(QStringLiteral("frmFACTURACION"));
    if (!run)
        return nullptr;
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES"), QStringLiteral("COD_CTO='C0500'")), 4);
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES_DETALLES"), QStringLiteral("COD_CTO='C0500'")), 8);
    run->SSTab1()->setTab(1);
    EXPECT_FALSE(harness.picture(QStringLiteral("clerk-month-run.png")).isEmpty());
    QScrollBar* across = run->grdDataGridFACTURAS()->horizontalScrollBar();
    across->setValue(across->maximum() / 2); // the dates
    EXPECT_FALSE(harness.picture(QStringLiteral("clerk-month-run-dates.png")).isEmpty());
    across->setValue(0);
    return run;
}

runs::frmFACTURACION* ClerkMonthRoad::newClientBilledForNovember()
{
    // --- A new client, from the toolbar.
    main->Toolbar1_ButtonClick(QStringLiteral("Clientes"));
    auto* clientes = take<masterdata::frmCLIENTES>(QStringLiteral("frmCLIENTES"));
    if (!clientes)
        return nullptr;
    harness.type(QStringLiteral("MkCIF"), kClient);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("AYUNTAMIENTO DE VILLAVERDE"));
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("CLIENTES")), 1);

    contractOf(clientes);
    if (HasFatalFailure())
        return nullptr;

    // --- The new contract made the current one.
    G::CLIENTE = kClient;
    G::CONTRATO = kContract;
    main->BarraEstadoActualizaCtoActual();

    payersAndUsers();
    if (HasFatalFailure())
        return nullptr;
    return billNovember();
}

TEST_F(ClerkMonthRoad, ANewClientBilledForAMonthFromTheMainWindowToSalir)
{
    auto* run = newClientBilledForNovember();
    ASSERT_NE(run, nullptr);

    // --- One invoice: its generated HORA line edited, a line added.
    run->SSTab1()->setTab(1);
    harness.click(QStringLiteral("CmdEditarFacturas"));
    auto* factura = take<invoices::frmFACTURASPAGADOR>(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(factura, nullptr);
    const QString invoiceNumber = harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNUM_FACTPAG"))->Text();
    DataGrid& lineas = *harness.control<DataGrid>(QStringLiteral("grdDataGridDETALLES"));
    ASSERT_EQ(lineas.Recordset()->RecordCount(), 2);
    // A shown cell of the HORA row: the grid hides its first columns.
    int shownColumn = 0;
    while (lineas.isColumnHidden(shownColumn))
        ++shownColumn;
    const QPoint horaCell = lineas.visualRect(lineas.model()->index(1, shownColumn)).center();
    QTest::mouseClick(lineas.viewport(), Qt::LeftButton, {}, horaCell);
    QTest::mouseDClick(lineas.viewport(), Qt::LeftButton, {}, horaCell);
    QApplication::processEvents();
    auto* detalle = take<invoices::frmFACTURASPAGADORDETALLES>(QStringLiteral("frmFACTURASPAGADORDETALLES"));
    ASSERT_NE(detalle, nullptr);
    EXPECT_EQ(detalle->CmbF_COD_CONCEPTO()->Text().trimmed(), "HORA");
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("10"));
    save();
    harness.click(QStringLiteral("cmdClose"));
    harness.adopt(factura);
    harness.click(QStringLiteral("cmdAñadirDetalles"));
    detalle = take<invoices::frmFACTURASPAGADORDETALLES>(QStringLiteral("frmFACTURASPAGADORDETALLES"));
    ASSERT_NE(detalle, nullptr);
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("COMID"));
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("2"));
    save();
    harness.click(QStringLiteral("cmdClose"));
    harness.adopt(factura);
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES_DETALLES"),
                                 QStringLiteral("COD_CTO='C0500' AND NUMFACT_FACTPAG='%1'").arg(invoiceNumber)),
              3);
    EXPECT_EQ(stored(QStringLiteral("SELECT NUNID_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES WHERE COD_CTO='C0500' "
                                    "AND NUMFACT_FACTPAG='%1' AND TRIM(COD_CONCEPTO)='HORA'")
                         .arg(invoiceNumber)),
              "10");
    harness.click(QStringLiteral("cmdClose"));
    harness.adopt(run);

    // --- The remittance file of the run.
    const QString remittance = receipts.filePath(QStringLiteral("C0500_20261126_NOV2026.PR1"));
    whenShown<tarvolib::frmFECHA1>([](tarvolib::frmFECHA1& fecha) {
        whenShown<tarvolib::frmDialogo>([](tarvolib::frmDialogo& resumen) { resumen.OKButton()->click(); });
        fecha.cmdOK()->click();
    });
    harness.expect(generaremesa::informationQuestion(G::PATHRECIBOS), mb::YesNo + mb::Information, kTitle, mb::Yes);
    harness.expect(generaremesa::nameQuestion(remittance), mb::YesNo + mb::Question, kTitle, mb::No);
    harness.expect(generaremesa::kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    harness.expect(generaremesa::kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    harness.expect(generaremesa::createdBox(remittance), mb::Information, kTitle, mb::OK);
    harness.expect(generaremesa::updatedBox(4), mb::Information, kTitle, mb::OK);
    act(*run, 14);
    const QByteArray file = generaremesa::bytesOf(remittance);
    ASSERT_FALSE(file.isEmpty());
    // Header, ordering party, four debits with their optional record, the
    // party's and the file's totals.
    QStringList kinds;
    for (const QByteArray& record : file.split('\n'))
        if (!record.isEmpty())
            kinds << QString::fromLatin1(record.left(4));
    EXPECT_EQ(kinds.join(u' ').toStdString(), "5180 5380 5680 5681 5680 5681 5680 5681 5680 5681 5880 5980");
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES"),
                                 QStringLiteral("COD_CTO='C0500' AND ESTRECIBO_FACTPAG='EM'")),
              4);

    // --- The run's invoices and its list, printed to PDF from their previews.
    const auto printToPdf = [&](int action, const QString& pdf) {
        whenShown<platform::report::Report>([&, pdf](platform::report::Report& preview) {
            harness.prompts().answerSaveFile(pdf);
            preview.findChild<QAbstractButton*>(QStringLiteral("btnExport"))->click();
            preview.findChild<QAbstractButton*>(QStringLiteral("btnClose"))->click();
        });
        act(*run, action);
        QFile printed(pdf);
        EXPECT_TRUE(printed.exists()) << pdf.toStdString();
        EXPECT_GT(printed.size(), 1000) << pdf.toStdString();
    };
    printToPdf(8, receipts.filePath(QStringLiteral("facturas.pdf")));
    printToPdf(9, receipts.filePath(QStringLiteral("relacion.pdf")));

    // --- The bulk state changes: EMITIDA → PRESENTADA, receipts returned.
    harness.expect(QStringLiteral("Escriba la nueva \"Fecha de Vencimiento\" de las facturas"),
                   mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
    harness.expect(QStringLiteral("A continuación se realizarán los cambios solicitados.\r\r¿Desea continuar?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Se han actualizado con los nuevos valores 4 Facturas."), mb::OKOnly | mb::Information,
                   kTitle, mb::OK);
    harness.expect(QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?"), mb::YesNo | mb::Question,
                   kTitle, mb::Yes);
    whenShown<runs::frmESTADOSFACTURA>([](runs::frmESTADOSFACTURA& estados) {
        estados.cmbEstadoIni()->setText(QStringLiteral("EMITIDA"));
        estados.cmbEstadoFin()->setText(QStringLiteral("PRESENTADA"));
        estados.cmdOK()->click();
        estados.cmdOK()->click();
    });
    act(*run, 3);
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES"),
                                 QStringLiteral("COD_CTO='C0500' AND ESTADO_FACTPAG='PR'")),
              4);
    harness.expect(runs::EstadosRecibo::pregunta(false, QStringLiteral("EMITIDO")),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Se ha actualizado el \"Estado del Recibo\" en 4 Facturas."),
                   mb::OKOnly | mb::Information, kTitle, mb::OK);
    harness.expect(QStringLiteral("¿Desea cerrar esta ventana y volver a \"Facturación\"?"), mb::YesNo | mb::Question,
                   kTitle, mb::Yes);
    whenShown<runs::frmESTADOSRECIBO>([](runs::frmESTADOSRECIBO& recibos) {
        recibos.optSelEstado()->setChecked(true);
        recibos.cmbEstadoIni()->setText(QStringLiteral("EMITIDO"));
        recibos.cmbEstadoFin()->setText(QStringLiteral("DEVUELTO 1ª"));
        recibos.cmdOK()->click();
    });
    act(*run, 13);
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES"),
                                 QStringLiteral("COD_CTO='C0500' AND ESTRECIBO_FACTPAG='D1'")),
              4);

    // --- Every window closed, then "Salir".
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    harness.expect(QStringLiteral("¿Desea abandonar la aplicación?"), mb::YesNo + mb::Question + mb::DefaultButton1,
                   QStringLiteral("Salir de Tarvo"), mb::Yes);
    main->Toolbar1_ButtonClick(QStringLiteral("Salir"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmMain")));
}

// The row of the list of runs whose month is that one, clicked.
void clickMonthRow(DataGrid& grid, const QString& month, bool twice = false)
{
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        if (grid.model()->index(row, 6).data().toString() != month)
            continue;
        const QPoint cell = grid.visualRect(grid.model()->index(row, 6)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        if (twice)
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << "no run of " << month.toStdString() << " is listed";
}

// November billed and its run window left open; December generated on
// 15/12/2026 takes that window; November chosen again through
// "Facturación" > "Editar Facturación Existente" is shown there; with a
// change typed into it, December chosen with a double click from the
// toolbar's edit entry: the change is saved at the question and December
// is shown.
TEST_F(ClerkMonthRoad, ASecondMonthBilledAndEditedWhileTheFirstMonthsRunWindowIsOpen)
{
    auto* november = newClientBilledForNovember();
    ASSERT_NE(november, nullptr);
    ASSERT_EQ(november->txtPeriodo()->Text(), "NOVIEMBRE/2026");

    // --- December, generated with November's window open.
    clock.set(platform::DateValue(QDate(2026, 12, 15), QTime(9, 0)));
    generateMonth(QStringLiteral("12"));
    auto* run = take<runs::frmFACTURACION>(QStringLiteral("frmFACTURACION"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->txtPeriodo()->Text(), "DICIEMBRE/2026");
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURACION"), QStringLiteral("COD_CTO='C0500'")), 2);

    // --- November again, from the billing menu's "Editar Facturación Existente".
    whenShown<billing::frmMENU_FACTURACION>([&](billing::frmMENU_FACTURACION& menu) {
        whenShown<runs::frmFACTURACION_LISTA>([&](runs::frmFACTURACION_LISTA& lista) {
            harness.adopt(&lista);
            EXPECT_EQ(lista.CmbAño()->Text(), "2026");
            clickMonthRow(*lista.grdDataGridFACTURACION(), QStringLiteral("11-NOVIEMBRE"));
            QTest::mouseClick(lista.OptSel(1), Qt::LeftButton);
            harness.click(QStringLiteral("CmdEditar"));
        });
        menu.cmdEditar()->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("Facturación"));
    run = take<runs::frmFACTURACION>(QStringLiteral("frmFACTURACION"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->txtPeriodo()->Text(), "NOVIEMBRE/2026");
    EXPECT_EQ(run->datPrimaryRS().Recordset()->RecordCount(), 1);
    EXPECT_EQ(run->txtNumFacts()->Text(), "4");

    // --- A note typed on November; December from the toolbar's edit entry.
    run->SSTab1()->setTab(0);
    harness.type(QStringLiteral("txtOBSV1"), QStringLiteral("REVISADA"));
    whenShown<runs::frmFACTURACION_LISTA>([&](runs::frmFACTURACION_LISTA& lista) {
        clickMonthRow(*lista.grdDataGridFACTURACION(), QStringLiteral("12-DICIEMBRE"), true);
    });
    harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                   mb::YesNoCancel + mb::Question, QStringLiteral("Guardar cambios..."), mb::Yes);
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    main->Toolbar1_ButtonMenuClick(QStringLiteral("FEDIT"));
    run = take<runs::frmFACTURACION>(QStringLiteral("frmFACTURACION"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->txtPeriodo()->Text(), "DICIEMBRE/2026");
    EXPECT_EQ(stored(QStringLiteral("SELECT OBSV1_FACT FROM FACTURACION WHERE COD_CTO='C0500' AND MES_FACT=11")),
              "REVISADA");
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURACION")));
}

} // namespace

namespace {

// A database made by the set-up command, without demo data, once per run.
QString setUpCommandDatabase()
{
    static QTemporaryDir folder;
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString path = folder.filePath(QStringLiteral("tarvo33.mdb"));
    QProcess makedb;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVO_ROAD_ADMIN_PASSWORD"), QStringLiteral("Adm1n-pass"));
    makedb.setProcessEnvironment(environment);
    makedb.start(QStringLiteral(TARVO_MAKEDB), {QStringLiteral("--database"), path, QStringLiteral("--admin-user"),
                                                QStringLiteral("ADMIN"), QStringLiteral("--admin-password-env"),
                                                QStringLiteral("TARVO_ROAD_ADMIN_PASSWORD")});
    if (!makedb.waitForFinished(120000) || makedb.exitStatus() != QProcess::NormalExit || makedb.exitCode() != 0) {
        ADD_FAILURE() << "tarvo-makedb failed: " << makedb.readAllStandardError().toStdString();
        return {};
    }
    made = path;
    return made;
}

WindowHarness::Options firstFirm()
{
    WindowHarness::Options options;
    options.database.databasePassword = app::defaultDatabasePassword();
    options.company.clear();
    options.client.clear();
    options.contract.clear();
    options.user = QStringLiteral("ADMIN");
    return options;
}

const QString kCompanyCode = QStringLiteral("NOR");

// The fields of the company NOR, in the order a clerk types them.
std::vector<std::pair<const char*, QString>> companyFields()
{
    return {
        {"MkCódigoEmpresa", kCompanyCode},
        {"MkCIF", QStringLiteral("B87654321")},
        {"txtNOMBRE_EMPRESA", QStringLiteral("SERVICIOS DEL NORTE")},
        {"txtNOMBLARG_EMPRESA", QStringLiteral("SERVICIOS DEL NORTE, S.L.")},
        {"txtDOMICILIO_EMPRESA", QStringLiteral("CALLE ANCHA 3")},
        {"txtLOCALIDAD_EMPRESA", QStringLiteral("MADRID")},
        {"MkCPEmpresa", QStringLiteral("28001")},
        {"DCmPROVINCIA_EMPRESA", QStringLiteral("MADRID")},
        {"MkTLF1_EMPRESA", QStringLiteral("911111222")},
        {"MkCCC_EMPRESA", kAccount},
        {"MkSUFIJOREC_EMPRESA", QStringLiteral("001")},
        {"TxtREGMERC_EMPRESA", QStringLiteral("REGISTRO MERCANTIL DE MADRID")},
        {"TxtNOMBREP_EMPRESA", QStringLiteral("LUIS PÉREZ")},
        {"MkDNIREP_EMPRESA", QStringLiteral("12345678Z")},
        {"TxtCARGOREP_EMPRESA", QStringLiteral("GERENTE")},
        {"TxtACTIVIDAD_EMPRESA", QStringLiteral("AYUDA A DOMICILIO")},
        {"TxtTIPODOMICILIO2_EMPRESA", QStringLiteral("OFICINA")},
        {"TxtDOMICILIO2_EMPRESA", QStringLiteral("PLAZA MAYOR 1")},
        {"TxtLOCALIDAD2_EMPRESA", QStringLiteral("MADRID")},
        {"MkCP2_EMPRESA", QStringLiteral("28002")},
        {"DCmPROVINCIA2_EMPRESA", QStringLiteral("MADRID")},
        {"MkTLF2_1_EMPRESA", QStringLiteral("913333444")},
    };
}

// A new firm's first start: the database as the set-up command makes it,
// nothing chosen in the working context.
class FirstFirmRoad : public ClerkRoad {
protected:
    FirstFirmRoad() : ClerkRoad(firstFirm()) {}

    void SetUp() override
    {
        // The harness's file replaced before anything opens it.
        const QString made = setUpCommandDatabase();
        ASSERT_FALSE(made.isEmpty());
        const QString path = harness.db().path();
        ASSERT_TRUE(QFile::remove(path) && QFile::copy(made, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(harness.db().count(QStringLiteral("EMPRESAS")), 0);
        ASSERT_EQ(harness.db().count(QStringLiteral("USUS_APLI")), 1); // its ADMIN
        startMain(QStringLiteral("ADMIN"));
    }

    // The company's fields typed into its window, from the field at first
    // on, each page brought forward.
    void typeCompany(masterdata::frmEMPRESAS& empresas, std::size_t first = 0)
    {
        const auto typed = companyFields();
        for (std::size_t i = first; i < typed.size(); ++i) {
            const QString name = QString::fromUtf8(typed[i].first);
            QWidget* control = harness.control(name);
            ASSERT_NE(control, nullptr) << typed[i].first;
            if (const int page = empresas.SSTab1()->pageOf(control); page >= 0)
                empresas.SSTab1()->setTab(page);
            harness.type(name, typed[i].second);
        }
    }

    void clickAtEnd(QWidget& widget)
    {
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(widget.width() - 3, widget.height() / 2));
        QApplication::processEvents();
    }
};

TEST_F(FirstFirmRoad, FromAnEmptyDatabaseToABilledMonthThroughTheToolbar)
{
    // --- The company, through its window.
    main->Toolbar1_ButtonClick(QStringLiteral("Empresa"));
    auto* empresas = take<masterdata::frmEMPRESAS>(QStringLiteral("frmEMPRESAS"));
    ASSERT_NE(empresas, nullptr);
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    typeCompany(*empresas);
    if (HasFatalFailure())
        return;
    save();
    ASSERT_EQ(harness.db().count(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA='NOR'")), 1);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();

    // --- "Clientes" with no current company and no client: the way to
    // choose the company, and no window left on a client without one.
    harness.expect(shell::avisos::textoClientesSinEmpresa(), mb::Information, kTitle, mb::OK);
    main->Toolbar1_ButtonClick(QStringLiteral("Clientes"));
    QApplication::processEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));

    // --- The company made the current one in the options; it has no client
    // yet, so none is chosen.
    chooseInOptions([](shell::frmOptions& opciones) {
        opciones.CmbEmpresas()->setFocus();
        opciones.CmbEmpresas()->setValue(Variant(kCompanyCode));
        opciones.CmbClientes()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(opciones.CmbClientes()->ListCount(), 0);
    });
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmOptions")));
    ASSERT_EQ(G::EMPRESA, kCompanyCode);
    EXPECT_EQ(G::CLIENTE, "");
    EXPECT_EQ(G::CONTRATO, "");

    // --- The first client, through the toolbar: the NIF typed where a click
    // left the caret.
    main->Toolbar1_ButtonClick(QStringLiteral("Clientes"));
    auto* clientes = take<masterdata::frmCLIENTES>(QStringLiteral("frmCLIENTES"));
    ASSERT_NE(clientes, nullptr);
    activate(*clientes->window());
    EXPECT_EQ(clientes->txtCOD_EMPRESA()->Text(), kCompanyCode);
    clickAtEnd(*clientes->MkCIF()->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), kClient);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("AYUNTAMIENTO DE VILLAVERDE"));
    save();
    ASSERT_EQ(stored(QStringLiteral("SELECT COD_EMPRESA || '/' || NIF_CLIENTE FROM CLIENTES")), "NOR/" + kClient);

    // --- Its contract, concepts, counter and profile.
    contractOf(clientes);
    if (HasFatalFailure())
        return;

    // --- The contract made the current one from the status bar.
    harness.expect(QStringLiteral("Seleccione un Contrato..."), mb::Information, kTitle, mb::OK);
    whenShown<masterdata::frmCONTRATOS_CONSULTA>([&](masterdata::frmCONTRATOS_CONSULTA& picker) {
        harness.adopt(&picker);
        harness.click(QStringLiteral("cmdOK"));
    });
    QTest::mouseClick(main->panel(QStringLiteral("Contrato")), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    ASSERT_EQ(G::CONTRATO, kContract);
    EXPECT_EQ(G::CLIENTE, kClient);

    // --- Payers, users and the month billed.
    payersAndUsers();
    if (HasFatalFailure())
        return;
    auto* run = billNovember();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES"), QStringLiteral("COD_EMPRESA='NOR'")), 4);
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
}

// The front sub-window of the main window's area.
QWidget* frontWindow()
{
    QMdiSubWindow* front = platform::mdiArea() ? platform::mdiArea()->activeSubWindow() : nullptr;
    return front ? front->widget() : nullptr;
}

// The first day of a clerk who types before "Nuevo": the company typed
// straight into its empty window; the clients through the company window,
// as the box advises first; the contract begun from the toolbar with no
// client, the client window brought forward from the toolbar and its
// "Contratos del cliente" handing its client to the contract being typed.
TEST_F(FirstFirmRoad, AFirstDayTypedBeforeNuevoFollowsEachBoxsFirstAdvice)
{
    // --- The company: a click in "Código" and the code typed.
    main->Toolbar1_ButtonClick(QStringLiteral("Empresa"));
    auto* empresas = take<masterdata::frmEMPRESAS>(QStringLiteral("frmEMPRESAS"));
    ASSERT_NE(empresas, nullptr);
    activate(*empresas->window());
    ASSERT_FALSE(empresas->hasCurrentRow());
    clickAtEnd(*harness.control<platform::controls::MaskedEdit>(QStringLiteral("MkCódigoEmpresa"))->lineEdit());
    typeKeys(kCompanyCode);
    ASSERT_TRUE(empresas->hasCurrentRow());
    EXPECT_EQ(platform::CStr(empresas->DatPrimaryRs().Recordset()->value(QStringLiteral("COD_EMPRESA"))),
              kCompanyCode);
    typeCompany(*empresas, 1);
    if (HasFatalFailure())
        return;
    save();
    ASSERT_EQ(harness.db().count(QStringLiteral("EMPRESAS"), QStringLiteral("COD_EMPRESA='NOR'")), 1);

    // --- "Clientes" from the toolbar: no company chosen, no client; the
    // box leads with the company window's button.
    harness.expect(QStringLiteral("No hay una Empresa Actual ni ningún cliente que mostrar: la ventana \"Clientes\" "
                                  "no se abre hasta que haya una empresa para el cliente nuevo.\r\r"
                                  "Abra los clientes desde la ventana \"Empresas\" con el botón \"Clientes de la "
                                  "empresa\" (si aún no hay ninguna empresa, créela antes en esa ventana), o elija la "
                                  "Empresa Actual en \"Configuración\" > \"Opciones...\" (con uno de sus clientes, "
                                  "si ya tiene alguno)."),
                   mb::Information, kTitle, mb::OK);
    main->Toolbar1_ButtonClick(QStringLiteral("Clientes"));
    QApplication::processEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));

    // --- That advice: "Clientes de la empresa", and the client typed.
    activate(*empresas->window());
    harness.click(QStringLiteral("CmdClientes"));
    auto* clientes = take<masterdata::frmCLIENTES>(QStringLiteral("frmCLIENTES"));
    ASSERT_NE(clientes, nullptr);
    activate(*clientes->window());
    EXPECT_EQ(clientes->txtCOD_EMPRESA()->Text(), kCompanyCode);
    harness.type(QStringLiteral("MkCIF"), kClient);
    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("AYUNTAMIENTO DE VILLAVERDE"));
    save();
    ASSERT_EQ(stored(QStringLiteral("SELECT COD_EMPRESA || '/' || NIF_CLIENTE FROM CLIENTES")), "NOR/" + kClient);
    ASSERT_EQ(G::CLIENTE, "");

    // --- "Contratos" from the toolbar with no current client: the box's
    // first advice is the client window's button.
    harness.expect(shell::avisos::textoContratoSinCliente(), mb::Information, kTitle, mb::OK);
    main->Toolbar1_ButtonClick(QStringLiteral("Contratos"));
    auto* contrato = take<masterdata::frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(contrato, nullptr);
    activate(*contrato->window());
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNIF_CLIENTE"))->Text(), "");
    harness.type(QStringLiteral("MkCOD_CTO"), kContract);

    // The client window comes forward when asked, and stays in front.
    main->Toolbar1_ButtonClick(QStringLiteral("Clientes"));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(frontWindow(), clientes);
    harness.adopt(clientes);
    harness.click(QStringLiteral("CmdContratos"));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(frontWindow(), contrato);
    harness.adopt(contrato);
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNIF_CLIENTE"))->Text(), kClient);
    typeNewContract(*contrato);
    save();
    EXPECT_EQ(stored(QStringLiteral("SELECT COD_EMPRESA || '/' || NIF_CLIENTE || '/' || COD_CTO FROM CONTRATOS")),
              "NOR/" + kClient + "/" + kContract);
}

} // namespace
