// The service-user window met from the windows that open it: the contract
// window's users button, the payer window opened from a user (its names
// locked, the focus handed to it) and the users opened from the payer
// window; and on the demo database, as a new user of the program would, a
// user added with a new payer, found by surname and given another payer.

#include "masterdata/frmCONTRATOS.h"
#include "payers/frmPAGADORES_CORTO.h"
#include "payers/frmPagadores.h"
#include "users/frmBUSCAUSUARIO.h"
#include "users/frmUSUARIOS_CAMBIOPAGADOR.h"
#include "users/frmUSUARIOS.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using payers::frmPagadores;
using testsupport::WindowHarness;
using users::frmUSUARIOS;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");

// Registers every window the tests here open, either directly or through another window's button:
// the users, full and short payer windows, contracts, user search and payer change. The maker for
// "frmPagadores" returns the form given by platform::form, so a window opened through the factory
// and one looked up by type are the same object. The maker is not tied to the harness, so each
// test has to drop it again.
void registerWindows(WindowHarness& harness)
{
    harness.registerWindow<frmUSUARIOS>();
    harness.registerWindow<frmPagadores>();
    harness.registerWindow<payers::frmPAGADORES_CORTO>();
    harness.registerWindow<masterdata::frmCONTRATOS>();
    harness.registerWindow<users::frmBUSCAUSUARIO>();
    harness.registerWindow<users::frmUSUARIOS_CAMBIOPAGADOR>();
    platform::registerFormMaker(QStringLiteral("frmPagadores"),
                                [] { return static_cast<QWidget*>(&platform::form<frmPagadores>()); });
}

// Sends a WindowActivate event straight to the window, since no window manager activates windows
// offscreen, so its activation handler runs as if the clerk had clicked it. The following
// processEvents lets whatever that handler queued run before the caller checks the active window.
void activate(QWidget& window)
{
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activation);
    QApplication::processEvents();
}

// Both users belong to contract C0001 and share payer 12345678Z. User 10001 is active; 10002 is in
// state "B" with a leaving date. A filter of "ALTA" therefore counts one user, and a filter
// showing every state counts two.
class UsuariosYPagadoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The users' state filter is a global setting, not per window, and other tests change it,
        // so it is set afresh before any window opens.
        app::Globales::USUARIOSFILTROESTADO = QStringLiteral("ALTA");
        harness.db().addPayer({.nif = QStringLiteral("12345678Z"), .surname1 = QStringLiteral("GARCÍA"),
                               .name = QStringLiteral("ANA")});
        harness.db().addUser({.code = 10001, .payer = QStringLiteral("12345678Z")});
        harness.db().addUser({.code = 10002,
                              .payer = QStringLiteral("12345678Z"),
                              .state = QStringLiteral("B"),
                              .left = QStringLiteral("2012-06-30")});
        registerWindows(harness);
    }

    // The form maker outlives the harness, so it is unregistered after every test, including one
    // that stopped at a failed assertion.
    void TearDown() override { platform::unregisterFormMaker(QStringLiteral("frmPagadores")); }

    WindowHarness harness;
};

TEST_F(UsuariosYPagadoresTest, TheContractWindowsUsersButtonOpensItsUsers)
{
    auto* contracts = harness.open<masterdata::frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(contracts, nullptr);
    harness.click(QStringLiteral("CmdEditarUsuarios"));
    // The users window is opened by the contract's button, not by the harness, so it is found by
    // name among the loaded forms and cast to its type.
    auto* users = dynamic_cast<frmUSUARIOS*>(platform::findForm(QStringLiteral("frmUSUARIOS")));
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->isVisible());
    // The contract the contract window shows on opening, C0001, is the one passed on to the users
    // window.
    EXPECT_EQ(users->CodContrato, "C0001");
    EXPECT_EQ(users->txtCOD_USU()->Text(), "10001");
    EXPECT_EQ(users->DatPrimaryRs().Recordset()->RecordCount(), 1); // the setting's "ALTA"
}

TEST_F(UsuariosYPagadoresTest, ThePayerWindowOpenedFromAUserLocksItsNamesAndTakesTheFocus)
{
    auto* users = harness.open<frmUSUARIOS>(QStringLiteral("frmUSUARIOS"));
    ASSERT_NE(users, nullptr);
    // A double click on the payer's name box opens the payer window on the user's payer.
    QTest::mouseDClick(users->txtPagadorApeNom()->lineEdit(), Qt::LeftButton);
    QApplication::processEvents();
    auto* payers = platform::findForm<frmPagadores>();
    ASSERT_NE(payers, nullptr);
    EXPECT_TRUE(payers->isVisible());
    EXPECT_TRUE(payers->LlamadoDesdeUsuarios);
    EXPECT_EQ(payers->MkNIF()->ClipText(), "12345678Z");
    // Form_Activate is called directly because nothing activates the window offscreen; the locked
    // NIF box is checked after it.
    payers->Form_Activate();
    EXPECT_FALSE(payers->MkNIF()->isEnabled());

    // Activating the user window hands the focus to the payer window.
    activate(*users);
    // A second round of events lets the hand-over set off by the activation finish before the
    // active window is compared.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), payers);

    // The payer window closes while the user window it came from stays.
    harness.adopt(payers);
    // cmdClose is found in the payer window because the harness adopted it on the line above.
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
}

TEST_F(UsuariosYPagadoresTest, UsersOpenedFromThePayerWindowShowEveryStateAndTakeTheFocus)
{
    auto* payers = harness.open<frmPagadores>(QStringLiteral("frmPAGADORES"));
    ASSERT_NE(payers, nullptr);
    // Before loading, the lambda sets the fields the payer window would set when it opens the
    // users: company, contract, the payer's NIF and the flag saying the call came from payers.
    auto* users = harness.open<frmUSUARIOS>(QStringLiteral("frmUSUARIOS"), [](frmUSUARIOS& w) {
        w.CodEmpresa = QStringLiteral("E01");
        w.CodContrato = QStringLiteral("C0001");
        w.NifPagador = QStringLiteral("12345678Z");
        w.LlamadoDesdePagadores = true;
    });
    ASSERT_NE(users, nullptr);
    // Opened from payers, the users window selects the every-state option despite the "ALTA"
    // setting. Both of the payer's users are counted, including 10002, which has left.
    EXPECT_TRUE(users->optEstadoTodos()->isChecked());
    EXPECT_EQ(users->DatPrimaryRs().Recordset()->RecordCount(), 2);

    // The payer window hands the focus to the users; the users keep it.
    payers->Form_Activate();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), users);
    // Counts the conceptosPorFiltrar signal while the users window, now on top, is activated. One
    // refresh is expected, and the focus stays with it.
    int refreshed = 0;
    QObject::connect(users, &frmUSUARIOS::conceptosPorFiltrar, [&] { ++refreshed; });
    users->Form_Activate();
    EXPECT_EQ(refreshed, 1);

    // The payer window waits for them before it closes; the user window
    // does not wait for it.
    harness.expect(QStringLiteral("Cierre la ventana \"USUARIOS\" antes de salir de \"PAGADORES\"."),
                   mb::Exclamation, kTitle, mb::OK);
    // While the users window is loaded, closing the payer window is refused with the expected box,
    // so the payer form stays loaded.
    payers->close();
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmPAGADORES")));
    // The users window closes with no box expected, even though the payer window that opened it is
    // still up.
    users->close();
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS")));
}

// On the demo database, as a new user would: the contract's users, a new
// user whose payer is added on the way.
TEST(UsuariosDemo, AUserWithANewPayerFoundBySurnameAndGivenAnotherPayer)
{
    // The filter is set before the harness and the windows exist, as in the fixture.
    app::Globales::USUARIOSFILTROESTADO = QStringLiteral("ALTA");
    // The demo data is opened with company SAB, client P5029700A and contract C0101 as the working
    // selection. The contract window opens on that contract.
    WindowHarness harness({.database = {.demoData = true},
                           .company = QStringLiteral("SAB"),
                           .client = QStringLiteral("P5029700A"),
                           .contract = QStringLiteral("C0101")});
    registerWindows(harness);
    app::Globales::PROVINCIA = 50;
    auto* contracts = harness.open<masterdata::frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(contracts, nullptr);
    harness.click(QStringLiteral("CmdEditarUsuarios"));
    auto* users = dynamic_cast<frmUSUARIOS*>(platform::findForm(QStringLiteral("frmUSUARIOS")));
    ASSERT_NE(users, nullptr);
    harness.adopt(users);
    // Both values are read before the new user exists. The saved user is then checked by the count
    // rising by one and by its code being the highest plus one: a highest of 12 expects code 13.
    const int before = harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_CTO='C0101'"));
    const int highest =
        platform::CLng(harness.db().scalar(QStringLiteral("SELECT MAX(COD_USU) FROM USUARIOS WHERE COD_CTO='C0101'")));

    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("SORIANO"));
    harness.type(QStringLiteral("txtNombre"), QStringLiteral("MARTA"));
    // Typing a NIF that belongs to no payer leads to the expected Yes/No question. Answering Yes
    // opens the short payer window, where the handler fills in the names and confirms.
    harness.type(QStringLiteral("MkNIF_PAG"), QStringLiteral("73084215J"));
    harness.expect(QStringLiteral("El NIF \"73084215J\" no corresponde a ningún Pagador de la base de datos.\r"
                                  "¿Desea dar de alta al nuevo Pagador?"),
                   mb::YesNo + mb::Question, kTitle, mb::Yes);
    // The handler is registered before the step that shows the short window, because that window
    // runs while the user window waits for it.
    harness.whenShown(QStringLiteral("frmPAGADORES_CORTO"), [&] {
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("SORIANO"));
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("JAVIER"));
        harness.click(QStringLiteral("cmdOK"));
    });
    // Leaving the NIF box is what sets off the payer lookup, so the question and the short window
    // come up on this focus change. After it, the user shows the new payer's NIF and names.
    harness.focus(QStringLiteral("txtDOMICILIO"));
    EXPECT_EQ(users->txtNIFPAGADOR()->Text(), "73084215J");
    EXPECT_EQ(users->txtPagadorApeNom()->Text(), "SORIANO, JAVIER");
    harness.type(QStringLiteral("txtDOMICILIO"), QStringLiteral("CALLE MAYOR, 3"));
    harness.type(QStringLiteral("txtLOCALIDAD"), QStringLiteral("ZARAGOZA"));
    // The date and account boxes typed next are on the second page, which is brought forward
    // first.
    users->SSTab1()->setTab(1);
    harness.type(QStringLiteral("DTP_FALTA"), QStringLiteral("01/10/2026"));
    harness.type(QStringLiteral("MkCCC"), QStringLiteral("21000418450200051332"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // The count rises by exactly one, and the added row has the typed surname, the new payer and
    // the next code.
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"), QStringLiteral("COD_CTO='C0101'")), before + 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("COD_CTO='C0101' AND APELLIDO1_USU='SORIANO' AND NIF_PAG='73084215J' "
                                                "AND COD_USU=")
                                     + QString::number(highest + 1)),
              1);
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='73084215J'")), 1);

    // Found again by surname from another user.
    harness.click(QStringLiteral("NavegadorReg1/cmdFirst"));
    // This guards the search check: if the first record were already the new user, finding it
    // would prove nothing.
    ASSERT_NE(users->txtCOD_USU()->Text(), QString::number(highest + 1));
    harness.whenShown(QStringLiteral("frmBUSCAUSUARIO"), [&] {
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("SORIA"));
        harness.click(QStringLiteral("CmdBusq"));
    });
    harness.click(QStringLiteral("NavegadorReg1/CmdBusq"));
    QApplication::processEvents();
    // "SORIA" finds SORIANO by the start of the surname, and the window moves to the new user's
    // code.
    ASSERT_EQ(users->txtCOD_USU()->Text(), QString::number(highest + 1));

    // Its payer changed: the same NIF is refused, another one taken.
    EXPECT_TRUE(users->cmdCambioPagador()->isVisible());
    // Inside the change window, the same NIF is tried first and refused, then another NIF is typed
    // and taken. The two boxes expected below come up in that order.
    harness.whenShown(QStringLiteral("frmUSUARIOS_CAMBIOPAGADOR"), [&] {
        harness.type(QStringLiteral("txtNIFPAGADORNuevo"), QStringLiteral("73084215J"));
        harness.click(QStringLiteral("cmdOK"));
        harness.type(QStringLiteral("txtNIFPAGADORNuevo"), QStringLiteral("32448418H"));
        harness.click(QStringLiteral("cmdOK"));
    });
    harness.expect(QStringLiteral("El NIF anterior y el nuevo son idénticos!"), mb::Exclamation, kTitle, mb::OK);
    harness.expect(QStringLiteral("Revise la Forma de Pago y la cuenta bancaria en su caso."), mb::Information, kTitle,
                   mb::OK);
    harness.click(QStringLiteral("cmdCambioPagador"));
    QApplication::processEvents();
    // The name box is only checked for being filled, since 32448418H is a demo payer whose names
    // are not set here.
    EXPECT_EQ(users->txtNIFPAGADOR()->Text(), "32448418H");
    EXPECT_FALSE(users->txtPagadorApeNom()->Text().isEmpty());
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("USUARIOS"),
                                 QStringLiteral("APELLIDO1_USU='SORIANO' AND NIF_PAG='32448418H'")),
              1);

    // Both pages are pictured after the second save; the pictures themselves are not compared.
    users->SSTab1()->setTab(0);
    harness.picture(QStringLiteral("frmUSUARIOS-datos-personales.png"));
    users->SSTab1()->setTab(1);
    harness.picture(QStringLiteral("frmUSUARIOS-datos-contrato.png"));
}

} // namespace
