// The contract window's profiles page and its openers: the refusals, the
// context handed to each window and how it is shown, the activation that
// passes the focus to an open dependent window, the refusal to close while
// the profiles window is open, and a profile made from a contract as a new
// user would.

#include "masterdata/frmCONTRATOS.h"
#include "masterdata/frmPERFILES.h"
#include "masterdata/frmPERFILES_CONCEPTOS.h"

#include "app/Sesion.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using masterdata::frmCONTRATOS;
using masterdata::frmPERFILES;
using masterdata::frmPERFILES_CONCEPTOS;
using platform::Variant;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
// This is the box each opener shows while the contract has edits that are neither saved nor
// undone.
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");

// A window the contract opens, as the users, payers, groups and leaving
// reasons windows: it keeps what it was handed and whether it was shown
// modally.
class ContractStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
public:
    // Q_PROPERTY MEMBER lets a caller set these fields by property name, so the test can read the
    // company and contract each opener handed over.
    QString CodEmpresa;
    QString CodContrato;
};

const QStringList kStandIns = {QStringLiteral("frmUSUARIOS"), QStringLiteral("frmPagadores"),
                               QStringLiteral("FrmUSUARIOS_GRUPOS"), QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"),
                               QStringLiteral("FrmCONCEPTOS_GRUPOS")};

class ContractProfilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmCONTRATOS>();
        harness.registerWindow<frmPERFILES>();
        harness.registerWindow<frmPERFILES_CONCEPTOS>();
        for (const QString& name : kStandIns)
            platform::registerFormMakerAs<ContractStandIn>(name);
        harness.db().addContract({});
        harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO = '2013-12-31', VENCPAG_CTO = 30"));
        // The session starts with the ADMIN role; the concept groups test replaces it with a
        // non-administrator.
        app::Sesion::Inicia(QStringLiteral("Admin"), QStringLiteral("ADMIN"));
    }

    void TearDown() override
    {
        app::Sesion::Termina();
        // Each window made under these names is deleted and its maker removed, so neither leaks
        // into the next test.
        for (const QString& name : kStandIns) {
            delete platform::findForm(name);
            platform::unregisterFormMaker(name);
        }
    }

    frmCONTRATOS* open() { return harness.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS")); }

    WindowHarness harness;
};

TEST_F(ContractProfilesTest, EveryOpenerWaitsForASavedContract)
{
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    // Typing into the object box leaves the contract with unsaved edits, which is the state every
    // opener must refuse.
    harness.type(QStringLiteral("txtOBJ_CTO"), QStringLiteral("OTRO OBJETO"));
    // Each button is paired with the page it lives on; -1 leaves the page as it is.
    const std::vector<std::pair<QString, int>> buttons = {
        {QStringLiteral("CmdEditarPerfil"), 2},    {QStringLiteral("CmdEditarUsuarios"), -1},
        {QStringLiteral("CmdEditarPagadores"), -1}, {QStringLiteral("CmdMotBajaPag"), 0},
        {QStringLiteral("CmdMotBajaUsu"), 0},         {QStringLiteral("cmdGruposConceptos"), 0}};
    for (const auto& [button, page] : buttons) {
        if (page >= 0)
            window->SSTab1()->setTab(page);
        harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
        harness.click(button);
    }
    // No refused opener left its window loaded, the profiles window included.
    for (const QString& name : kStandIns + QStringList{QStringLiteral("frmPERFILES")})
        EXPECT_FALSE(platform::isFormLoaded(name)) << name.toStdString();
}

TEST_F(ContractProfilesTest, WithoutAContractRowTheProfileButtonSaysSo)
{
    harness.db().execute(QStringLiteral("DELETE FROM CONTRATOS"));
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    // The new contract the window opened on is undone: no row at all.
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Undoing the new contract leaves no contract row at all, which the profile button then
    // reports with a Critical box.
    window->deshacerCambios();
    window->SSTab1()->setTab(2);
    harness.expect(QStringLiteral("No es posible realizar la operación.\r\rSe necesita al menos un registro activo."),
                   mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("CmdEditarPerfil"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPERFILES")));
}

TEST_F(ContractProfilesTest, TheWindowsOpenForTheContractShownModalOrAsChildren)
{
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    struct Case {
        QString button;
        QString window;
        bool modal;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("CmdMotBajaPag"), QStringLiteral("FrmUSUARIOS_GRUPOS"), true},
        {QStringLiteral("CmdMotBajaUsu"), QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"), true},
        {QStringLiteral("cmdGruposConceptos"), QStringLiteral("FrmCONCEPTOS_GRUPOS"), true},
        {QStringLiteral("CmdEditarUsuarios"), QStringLiteral("frmUSUARIOS"), false},
        {QStringLiteral("CmdEditarPagadores"), QStringLiteral("frmPagadores"), false},
    };
    for (const Case& c : cases) {
        window->SSTab1()->setTab(0);
        bool shownModal = false;
        QString company, contract;
        // look records whether the window is the active modal widget, and the company and contract
        // it received.
        auto look = [&] {
            auto* standIn = dynamic_cast<ContractStandIn*>(platform::findForm(c.window));
            ASSERT_NE(standIn, nullptr);
            shownModal = QApplication::activeModalWidget() == standIn;
            company = standIn->CodEmpresa;
            contract = standIn->CodContrato;
        };
        // A modal window blocks the click until it closes, so it is examined and closed from
        // whenShown; a child window returns at once and stays visible.
        if (c.modal) {
            harness.whenShown(c.window, [&] {
                look();
                platform::findForm(c.window)->close();
            });
            harness.click(c.button);
        } else {
            harness.click(c.button);
            look();
            EXPECT_TRUE(platform::findForm(c.window)->isVisible()) << c.window.toStdString();
        }
        EXPECT_EQ(shownModal, c.modal) << c.window.toStdString();
        // The handed context is the open contract row: company E01 and contract C0001.
        EXPECT_EQ(company, "E01") << c.window.toStdString();
        EXPECT_EQ(contract, "C0001") << c.window.toStdString();
    }
}

TEST_F(ContractProfilesTest, OnlyAdministratorsOpenTheConceptGroups)
{
    // A session with the USUARIO role replaces Admin, and the concept groups button refuses it.
    app::Sesion::Inicia(QStringLiteral("PEPE"), QStringLiteral("USUARIO"));
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    window->SSTab1()->setTab(0);
    harness.expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el Administrador de la "
                                  "aplicación."),
                   mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdGruposConceptos"));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("FrmCONCEPTOS_GRUPOS")));
}

TEST_F(ContractProfilesTest, ActivationPassesTheFocusToTheProfilesThenThePayersThenTheUsers)
{
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    // The users and payers windows are opened as children, and both stay open.
    harness.click(QStringLiteral("CmdEditarUsuarios"));
    harness.click(QStringLiteral("CmdEditarPagadores"));
    QWidget* payers = platform::findForm(QStringLiteral("frmPagadores"));
    QWidget* users = platform::findForm(QStringLiteral("frmUSUARIOS"));
    ASSERT_TRUE(payers && users);

    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    // On activation the contract window hands the focus over: payers first while both are open,
    // then users once payers is closed and deleted.
    EXPECT_TRUE(window->handOverToDependent());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), payers);

    payers->close();
    delete payers;
    QApplication::sendEvent(window, &activate);
    EXPECT_TRUE(window->handOverToDependent());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), users);

    // The profiles window wins over both; and it holds the contract open.
    auto* perfiles = harness.open<frmPERFILES>(QStringLiteral("frmPERFILES"), [](frmPERFILES& p) {
        p.CodEmpresa = testsupport::kCompany;
        p.CodContrato = testsupport::kContract;
    });
    ASSERT_NE(perfiles, nullptr);
    QApplication::sendEvent(window, &activate);
    EXPECT_TRUE(window->handOverToDependent());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), perfiles->window());

    harness.expect(QStringLiteral("Cierre la ventana \"PERFILES\" antes de salir de \"CONTRATOS\"."), mb::Exclamation,
                   kTitle, mb::OK);
    window->close();
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS")));
    // Once profiles is closed, the contract window closes even though the users window is still
    // open.
    perfiles->close();
    QApplication::processEvents();
    // The users window does not hold it open.
    window->close();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS")));
}

TEST_F(ContractProfilesTest, ANewUserMakesAProfileWithTwoLinesFromTheContractAndSeesItsAmount)
{
    // With two units of A at 10 and one of B at 5.5, the profile total is 2×10 + 5.5 = 25.50,
    // shown as "25,50 €".
    harness.db().addConcept({.code = QStringLiteral("A"), .name = QStringLiteral("COMIDA"), .price = 10});
    harness.db().addConcept({.code = QStringLiteral("B"), .name = QStringLiteral("MERIENDA"), .price = 5.5});
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    window->SSTab1()->setTab(2);
    EXPECT_EQ(window->grdDataGridPERFILES()->Recordset()->RecordCount(), 0);

    auto addLine = [&](const QString& code, const QString& units) {
        // code and units are copied into the callback, and it runs when the lines window appears
        // during the CmdEditarConceptos click.
        harness.whenShown(QStringLiteral("frmPERFILES_CONCEPTOS"), [&, code, units] {
            auto* lines = dynamic_cast<frmPERFILES_CONCEPTOS*>(platform::findForm(QStringLiteral("frmPERFILES_CONCEPTOS")));
            ASSERT_NE(lines, nullptr);
            harness.adopt(lines);
            // A new record is started only when the lines window did not open already on a changed
            // row.
            if (!lines->rowChanged())
                harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
            lines->CmbF_COD_CONCEPTO()->setValue(Variant(code));
            harness.type(QStringLiteral("txtNUNID_CONCEPTO"), units);
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            harness.click(QStringLiteral("cmdClose"));
        });
        harness.click(QStringLiteral("CmdEditarConceptos"));
    };

    harness.whenShown(QStringLiteral("frmPERFILES"), [&] {
        auto* perfiles = dynamic_cast<frmPERFILES*>(platform::findForm(QStringLiteral("frmPERFILES")));
        ASSERT_NE(perfiles, nullptr);
        harness.adopt(perfiles);
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        harness.type(QStringLiteral("txtCOD_PERFIL"), QStringLiteral("COMP"));
        harness.type(QStringLiteral("txtNOMBRE_PERFIL"), QStringLiteral("COMEDOR COMPLETO"));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        addLine(QStringLiteral("A"), QStringLiteral("2"));
        addLine(QStringLiteral("B"), QStringLiteral("1"));
        // ActualizaForm reloads the profile so its total includes both lines saved in the lines
        // window.
        perfiles->ActualizaForm();
        EXPECT_EQ(perfiles->txtIMPTOT()->Text(), "25,50 €");
        harness.click(QStringLiteral("cmdClose"));
    });
    // The click opens the profiles window, and the whenShown callback above does all the work
    // inside it before the grid is checked.
    harness.click(QStringLiteral("CmdEditarPerfil"));

    DataGrid& grid = *window->grdDataGridPERFILES();
    ASSERT_EQ(grid.Recordset()->RecordCount(), 1);
    EXPECT_EQ(grid.Columns(2).Text(), "COMP");
    EXPECT_EQ(grid.Columns(4).Text(), "25,50 €");
    // The units are stored as real numbers, so concatenating them with the code gives "A2.0" and
    // "B1.0".
    EXPECT_EQ(platform::CStr(harness.db().scalar(QStringLiteral(
                  "SELECT group_concat(COD_CONCEPTO || NUNI_CONCEPTO) FROM PERFILES_CONCEPTOS WHERE COD_PERFIL = 'COMP'"))),
              "A2.0,B1.0");
    EXPECT_FALSE(harness.picture(QStringLiteral("frmCONTRATOS-perfiles.png")).isEmpty());
}

} // namespace

#include "ContractProfilesTest.moc"
