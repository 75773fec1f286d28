// The short add-payer window offscreen: a new row carrying the given NIF,
// OK storing the payer and handing its NIF back, the duplicate NIF refused
// within the contract only, a payer that cannot be read back, Cancel, and a
// refusal without a contract.

#include "payers/frmPAGADORES_CORTO.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace G = app::Globales;
using payers::frmPAGADORES_CORTO;
using testsupport::WindowHarness;

namespace {

// Drives the short add-payer window through a WindowHarness that holds a test database and answers
// prompts queued with harness.expect, checking what each button leaves in the PAGADORES table and
// in the global NifPagadorSeleccionado. SetUp seeds contract C0002 already holding kNew, so the
// same NIF under the default contract is new while under C0002 it is a duplicate. Each test opens
// the window through open(), which fills the window's public fields in the callback given to
// harness.open. It then types both names and clicks OK or Cancel. Events are processed before the
// asserts so the window's unload is seen.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The NIF each new payer gets. SetUp already stores it under C0002, so only that contract treats
// it as a duplicate.
const QString kNew = QStringLiteral("11111111H");

class frmPAGADORES_CORTOTest : public ::testing::Test {
protected:
    // The payer added with only defaults is the stored row of the default contract that the
    // activation test reopens. The window type must be registered before harness.open can build it
    // by its form name.
    void SetUp() override
    {
        harness.db().addContract({.code = QStringLiteral("C0002")});
        harness.db().addPayer({.contract = QStringLiteral("C0002"), .nif = kNew});
        harness.db().addPayer({});
        harness.registerWindow<frmPAGADORES_CORTO>();
    }

    // Opens the window on a new row, as if called from the users window. The nif and contract are
    // copied into its fields. An empty QString opens the new row without a NIF, which the
    // wrong-letter test then types itself.
    frmPAGADORES_CORTO* open(const QString& nif, const QString& contract = testsupport::kContract)
    {
        return harness.open<frmPAGADORES_CORTO>(frmPAGADORES_CORTO::formName(), [&](frmPAGADORES_CORTO& w) {
            w.NuevoRegistro = true;
            w.LlamadoDesdeUsuarios = true;
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = contract;
            w.NifPagador = nif;
        });
    }

    // Types a first surname and a name into the controls found by their object names, as every
    // storing test does before OK.
    void fillNames()
    {
        harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("NUEVO"));
        harness.type(QStringLiteral("txtNombre"), QStringLiteral("PEDRO"));
    }

    // Counts PAGADORES rows with kNew's NIF under one contract. The NIF literal is written out and
    // must stay equal to kNew. The contract is pasted into the SQL text between quotes.
    int stored(const QString& contract = testsupport::kContract)
    {
        return harness.db().count(QStringLiteral("PAGADORES"),
                                  QStringLiteral("NIF_PAG='11111111H' AND COD_CTO='") + contract
                                      + QLatin1Char('\''));
    }

    WindowHarness harness;
};

TEST_F(frmPAGADORES_CORTOTest, StoresTheNewPayerAndHandsItsNifBack)
{
    // Seeded with a non-empty value, so the check after opening proves the window clears it.
    G::NifPagadorSeleccionado = QStringLiteral("X");
    frmPAGADORES_CORTO* window = open(kNew);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Pagadores");
    // adEditAdd shows the recordset already stands on a new, unsaved row when the window opens.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window->MkNIF()->ClipText(), kNew);
    // The contract shown is the one passed through open(), here the harness default.
    EXPECT_EQ(window->txtCOD_CTO()->Text(), "C0001");
    EXPECT_FALSE(window->txtObjContrato()->Text().isEmpty());
    EXPECT_EQ(window->txtObjContrato()->lineEdit()->cursorPosition(), 0); // shown from its beginning
    EXPECT_EQ(window->ChkMARCA()->value(), 0);
    EXPECT_EQ(G::NifPagadorSeleccionado, "");

    // The same NIF under another contract is accepted. The window adds this
    // one payer: "Nuevo" stays greyed while it is typed.
    fillNames();
    // CmdNew is looked up by object name inside the navigator. While this row is being added it
    // must not offer another new row.
    auto* nuevo = window->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdNew"));
    ASSERT_NE(nuevo, nullptr);
    EXPECT_FALSE(nuevo->isEnabled());
    harness.click(QStringLiteral("cmdOK"));
    // Lets queued events run, so the unload after OK is visible to isFormLoaded.
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(frmPAGADORES_CORTO::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, kNew);
    // One row under the default contract. C0002's copy from SetUp is not counted by stored().
    EXPECT_EQ(stored(), 1);
}

// A NIF with a wrong letter, left for "Deshacer" without its click: OK
// corrects it as leaving the NIF for any other control would, and the
// opener receives the payer as stored.
TEST_F(frmPAGADORES_CORTOTest, TheNifLeftOnDeshacerWithoutItsClickIsCorrectedBeforeItIsStored)
{
    // Opens with no NIF, so the test types its own.
    frmPAGADORES_CORTO* window = open(QString());
    ASSERT_NE(window, nullptr);
    fillNames();
    // Same digits as kNew, with the letter A, which the expected prompt below names as wrong and
    // replaces by H.
    harness.type(QStringLiteral("MkNIF"), QStringLiteral("11111111A"));
    auto* undo = harness.control(QStringLiteral("NavegadorReg1/CmdUndo"));
    ASSERT_NE(undo, nullptr);
    // Slid off, the press gives the focus back; by keys it stands there.
    testsupport::pressAndSlideOff(*undo);
    ASSERT_FALSE(undo->hasFocus());
    testsupport::focusWithoutClick(*undo);
    ASSERT_TRUE(undo->hasFocus());
    // Focus on Deshacer alone has not corrected the NIF; it is still as typed.
    EXPECT_EQ(window->MkNIF()->ClipText(), "11111111A");
    // Queued before OK. The correction must come on that click, and zero pending answers
    // afterwards shows it did.
    harness.expect(QStringLiteral("La letra del N.I.F. 'A' es incorrecta y será sustituida por la correcta: 'H'"),
                   mb::Exclamation, QStringLiteral("Error en la letra del N.I.F."), mb::OK);
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0U);
    EXPECT_FALSE(platform::isFormLoaded(frmPAGADORES_CORTO::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, kNew);
    EXPECT_EQ(stored(), 1);
    // No row with the wrong letter was ever written.
    EXPECT_EQ(harness.db().count(QStringLiteral("PAGADORES"), QStringLiteral("NIF_PAG='11111111A'")), 0);
}

TEST_F(frmPAGADORES_CORTOTest, ANifTheContractHasIsRefused)
{
    // Opened under C0002, which already holds kNew from SetUp.
    frmPAGADORES_CORTO* window = open(kNew, QStringLiteral("C0002"));
    ASSERT_NE(window, nullptr);
    fillNames();
    harness.expect(
        QStringLiteral("No es posible guardar los datos porque el NIF del Pagador ya existe en la base de datos."),
        mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    // The refusal keeps the window open on its row and hands no NIF back.
    EXPECT_TRUE(platform::isFormLoaded(frmPAGADORES_CORTO::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
    // Still only SetUp's row.
    EXPECT_EQ(stored(QStringLiteral("C0002")), 1);
    // Closes the window the refusal left open.
    harness.click(QStringLiteral("cmdCancel"));
}

TEST_F(frmPAGADORES_CORTOTest, APayerThatCannotBeReadBackIsNotHandedBack)
{
    // The stored row vanishes at once.
    harness.db().execute(QStringLiteral("CREATE TRIGGER PIERDE_PAGADOR AFTER INSERT ON PAGADORES "
                                        "WHEN NEW.NIF_PAG='11111111H' BEGIN DELETE FROM PAGADORES WHERE "
                                        "NIF_PAG=NEW.NIF_PAG AND COD_CTO=NEW.COD_CTO; END"));
    frmPAGADORES_CORTO* window = open(kNew);
    ASSERT_NE(window, nullptr);
    fillNames();
    // A Critical box is shown: the insert ran but the trigger removed the row, so nothing is
    // handed back and the window stays open.
    harness.expect(QStringLiteral("No es posible realizar la operación.\r\rEl Pagador no se ha guardado en la base "
                                  "de datos."),
                   mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_TRUE(platform::isFormLoaded(frmPAGADORES_CORTO::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
}

TEST_F(frmPAGADORES_CORTOTest, CancelStoresNothing)
{
    frmPAGADORES_CORTO* window = open(kNew);
    ASSERT_NE(window, nullptr);
    fillNames();
    // Cancel after both names were typed.
    harness.click(QStringLiteral("cmdCancel"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(frmPAGADORES_CORTO::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, "");
    EXPECT_EQ(stored(), 0);
}

TEST_F(frmPAGADORES_CORTOTest, EscapeUndoesTheTypingAndKeepsTheNewRowWithItsNif)
{
    frmPAGADORES_CORTO* window = open(kNew);
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("txtAPELLIDOS_0"), QStringLiteral("EQUIVOCADO"));
    // Focus goes into the surname box, so the Escape key below lands there.
    harness.focus(QStringLiteral("txtAPELLIDOS_0"));
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Escape on the focused control must raise the Information prompt queued above. Zero pending
    // answers afterwards confirms it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0U);
    // The row is still new and keeps the opener's NIF; only the typed surname is gone.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window->MkNIF()->ClipText(), kNew);
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>("txtAPELLIDOS_0")->Text(), QString());

    // Typing goes on in the new row, which is stored with the opener's NIF.
    fillNames();
    harness.click(QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(frmPAGADORES_CORTO::formName()));
    EXPECT_EQ(G::NifPagadorSeleccionado, kNew);
    EXPECT_EQ(stored(), 1);
}

TEST_F(frmPAGADORES_CORTOTest, ActivationFocusesTheSurnameAndRereadsAStoredPayer)
{
    // A new row is left as it is; a stored payer is read again.
    frmPAGADORES_CORTO* window = open(kNew);
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    // The focused widget is a child of the control named txtAPELLIDOS_0, hence parentWidget.
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "txtAPELLIDOS_0");
    // Activating again leaves a new row untouched.
    window->Form_Activate();
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(window->MkNIF()->ClipText(), kNew);
    platform::unloadForm(window);
    QApplication::processEvents();

    // Opened without NuevoRegistro, so it shows the stored payer of the default contract.
    window = harness.open<frmPAGADORES_CORTO>(frmPAGADORES_CORTO::formName(), [](frmPAGADORES_CORTO& w) {
        w.CodEmpresa = testsupport::kCompany;
        w.CodContrato = testsupport::kContract;
    });
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    // Focus is moved away, so the activation below is seen to bring it back to the surname.
    harness.focus(QStringLiteral("txtNombre"));
    // Changes the stored row behind the window. Only a reread can show MARTA.
    harness.db().execute(QStringLiteral("UPDATE PAGADORES SET NOMBRE_PAG='MARTA' WHERE COD_CTO='C0001'"));
    window->Form_Activate();
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>(QStringLiteral("txtNombre"))->Text(), "MARTA");
    // The reread leaves the row marked unchanged.
    EXPECT_FALSE(window->rowChanged());
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "txtAPELLIDOS_0");
}

TEST_F(frmPAGADORES_CORTOTest, WithoutAContractItRefusesToOpen)
{
    // With the global contract empty, opening raises the prompt below and harness.open returns
    // nullptr.
    G::CONTRATO.clear();
    harness.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation, kTitle,
                   mb::OK);
    EXPECT_EQ(harness.open(frmPAGADORES_CORTO::formName()), nullptr);
}

TEST(frmPAGADORES_CORTOPicture, ANewPayer)
{
    WindowHarness harness;
    // A standalone harness without the fixture's seed data. The picture taken under the given file
    // name must not come back empty.
    harness.registerWindow<frmPAGADORES_CORTO>();
    ASSERT_NE(harness.open(frmPAGADORES_CORTO::formName()), nullptr);
    EXPECT_FALSE(harness.picture(QStringLiteral("frmPAGADORES_CORTO.png")).isEmpty());
}

} // namespace
