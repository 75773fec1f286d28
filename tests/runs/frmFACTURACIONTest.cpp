// The billing-run window offscreen on a fixture database with scripted
// message boxes: what it opens on, the rules of the run's fields, the check
// before saving, deleting the run and closing. A picture of the first tab
// is saved for a person to look at.

#include "runs/frmFACTURACION.h"

#include "billing/RecibosEnviados.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include <QCheckBox>
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace mb = platform::mb;
using runs::frmFACTURACION;
using testsupport::WindowHarness;

namespace {

// Drives the billing-run window through a WindowHarness on a fixture database. Each test seeds
// runs, invoices, lines and counters, then opens the window, mostly through open(), which sets the
// four opener properties before the window loads. It then acts through harness.type and
// harness.click or by calling controls directly. Every message box an action raises is scripted
// with harness.expect before that action, giving its text, button and icon flags, title and
// answer. Assertions read the controls, the navigator's flags, database counts and the NUMFACT
// counter.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kQuestion = QStringLiteral(
    "Si elimina la Facturación también se eliminarán todas las Facturas de Pagadores vinculadas.\r\r\t¿Desea "
    "eliminar esta Facturación?");
const QString kSaveQuestion = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");

// True when the application's focus widget is the control itself or one of its descendants, so a
// composite control whose inner editor holds the focus still counts; a null control or no focused
// widget gives false.
bool focusedIn(QWidget* control)
{
    QWidget* focus = QApplication::focusWidget();
    return control && focus && (focus == control || control->isAncestorOf(focus));
}

// gtest builds a new fixture for each test, so every test gets its own harness and database; SetUp
// registers the window class so that harness.open can create it by name.
class frmFACTURACIONTest : public ::testing::Test {
protected:
    void SetUp() override { harness.registerWindow<frmFACTURACION>(); }

    // The window on run 0001 of year 12 (as the billing engine opens it).
    frmFACTURACION* open(const QString& run = QStringLiteral("0001"))
    {
        // The callback sets the opener's values before the window is shown. The two-digit year
        // "12", the contract and the run number are what the label later shows, for example
        // "C0001FACT12" followed by "0002".
        return harness.open<frmFACTURACION>("frmFACTURACION", [&](frmFACTURACION& w) {
            w.setProperty("CodEmpresa", testsupport::kCompany);
            w.setProperty("CodContrato", testsupport::kContract);
            w.setProperty("AnyoFacturacion", QStringLiteral("12"));
            w.setProperty("NumFacturacion", run);
        });
    }

    // Yes to the window's question and to the navigator's.
    void confirmaEliminar()
    {
        // These follow the order in which the boxes appear on a delete click: the window's warning
        // about linked payer invoices comes first, then the navigator's own confirmation. Both use
        // YesNo with the second button as default.
        harness.expect(kQuestion, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect("¿Desea eliminar el registro actual?", mb::YesNo + mb::Question + mb::DefaultButton2, kTitle,
                       mb::Yes);
    }
    int counter()
    {
        // Reads the last invoice number stored in NUMFACT for company E01, contract C0001 and year
        // 2012, the row the delete and close paths are expected to recompute. CLng turns the
        // scalar into an integer for comparison.
        return platform::CLng(harness.db().scalar(
            "SELECT ULTNUMFACT_NUMFACT FROM NUMFACT WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND "
            "ANYOFACT_NUMFACT = 2012"));
    }

    // Owns the fixture database, the scripted answers and the windows of one test.
    WindowHarness harness;
};

// Two runs exist, but the opener's values narrow the recordset to run 0002 alone. Its month 3 with
// a March start gives the period "MARZO/2012". The navigator forbids adding but allows deletion,
// and RegModif stays false, so loading the record does not count as a change.
TEST_F(frmFACTURACIONTest, OpensOnTheEnginesRunWithItsLabelContractAndPeriod)
{
    // An empty initializer takes the fixture defaults, which the next test shows are contract
    // C0001 and run 0001.
    harness.db().addRun({});
    harness.db().addRun({.number = "0002", .month = 3, .start = "2012-03-01", .end = "2012-03-31"});
    frmFACTURACION* w = open("0002");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), " Facturación");
    EXPECT_EQ(w->datPrimaryRS().Recordset()->RecordCount(), 1);
    EXPECT_EQ(w->lblNumFact()->text(), "C0001FACT120002");
    EXPECT_EQ(w->txtOBJ_CTO()->Text(), "COMEDOR ESCOLAR");
    EXPECT_EQ(w->txtPeriodo()->Text(), "MARZO/2012");
    EXPECT_EQ(w->CmbANOP_FACT()->Text(), "2012");
    EXPECT_EQ(w->DCmN_MES()->Text(), "MARZO");
    EXPECT_FALSE(w->DCmN_MES()->isHidden());
    EXPECT_FALSE(w->NavegadorReg1()->AllowAnadir());
    EXPECT_TRUE(w->NavegadorReg1()->AllowDelete());
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
}

// With no opener values the window takes the harness's current company and contract and lists that
// contract's runs. That is two of the three, since the C0002 run is left out. It lands on 0001
// even though 0002 was inserted first.
TEST_F(frmFACTURACIONTest, WithoutOpenerValuesTheCurrentContractsRunsAreShown)
{
    harness.db().addRun({.number = "0002"});
    harness.db().addRun({});
    harness.db().addRun({.contract = "C0002", .number = "0003"});
    frmFACTURACION* w = harness.open<frmFACTURACION>("frmFACTURACION");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->datPrimaryRS().Recordset()->RecordCount(), 2);
    EXPECT_EQ(w->lblNumFact()->text(), "C0001FACT120001");
    EXPECT_EQ(w->CodEmpresa, testsupport::kCompany);
    EXPECT_EQ(w->CodContrato, testsupport::kContract);
}

// A harness with empty company and contract: the window warns and refuses, open returns nullptr
// and no form of that name stays loaded.
TEST(frmFACTURACIONWithoutContract, RefusesToOpenWithItsMessage)
{
    WindowHarness harness({.company = "", .contract = ""});
    harness.registerWindow<frmFACTURACION>();
    harness.expect("No es posible abrir el formulario en este momento.", mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(harness.open("frmFACTURACION"), nullptr);
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION"));
}

// A period year of 1998 is not among the years the combo lists, so the window inserts it, and it
// sits at index 0. The period text still reads "ENERO/1998".
TEST_F(frmFACTURACIONTest, ARunOutsideTheListedYearsKeepsItsYear)
{
    harness.db().addRun({.periodYear = 1998, .start = "1998-01-01", .end = "1998-01-31"});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CmbANOP_FACT()->Text(), "1998");
    EXPECT_EQ(platform::CStr(w->CmbANOP_FACT()->List(0, 0)), "1998");
    EXPECT_EQ(w->txtPeriodo()->Text(), "ENERO/1998");
}

TEST(frmFACTURACIONChecks, EachFailedCheckNamesItsFieldAndBringsTheFirstTabForward)
{
    using Setup = std::function<void(frmFACTURACION&)>;
    // Each case breaks one field of an otherwise valid generated run and expects ValidadoRegistro
    // to fail with that exact message.
    struct Case {
        const char* name;
        Setup setup;
        QString message;
        // The object name as harness.control finds it, which can differ from the accessor's name,
        // as with CmbAÑOP_FACT for CmbANOP_FACT.
        const char* field; // focused afterwards; "" for the hidden key
    };
    // Matched literally, double space included; it serves every field whose failure shows no field
    // name.
    const QString empty = QStringLiteral("El dato  no puede quedar vacío.");
    // The end-date case needs the default run to start after 31/12/2011, and the VAT case needs it
    // not to be exempt, since an exempt run hides and skips the rate.
    const Case cases[] = {
        {"numbering year empty", [](frmFACTURACION& w) { w.MkANYO_FACT()->setValue(QString()); }, empty, ""},
        {"numbering year short", [](frmFACTURACION& w) { w.MkANYO_FACT()->setValue("1"); },
         "Escriba el dato correctamente.", ""},
        {"run number short", [](frmFACTURACION& w) { w.MkNUM_FACT()->setValue("12"); },
         "Escriba el dato correctamente.", ""},
        {"description", [](frmFACTURACION& w) { w.txtDESCRIPCION_FACT()->setText("   "); }, empty,
         "txtDESCRIPCION_FACT"},
        {"period kind", [](frmFACTURACION& w) { w.DCmTPERFACT_FACT()->setBoundText(""); }, empty,
         "DCmTPERFACT_FACT"},
        {"year", [](frmFACTURACION& w) { w.CmbANOP_FACT()->setListIndex(-1); }, empty, "CmbAÑOP_FACT"},
        {"month of a monthly run", [](frmFACTURACION& w) { w.DCmN_MES()->setBoundText(""); }, empty, "DCmN_MES"},
        {"start date", [](frmFACTURACION& w) { w.DTP_FINI()->setValue(platform::Variant()); },
         "El dato  \"Fecha de Inicio\" no puede quedar vacío.", "DTP_FINI"},
        {"end date", [](frmFACTURACION& w) { w.DTP_FFIN()->setValue(platform::Variant()); },
         "El dato  \"Fecha de Finalización\" no puede quedar vacío.", "DTP_FFIN"},
        {"end before start", [](frmFACTURACION& w) { w.DTP_FFIN()->setValue("31/12/2011"); },
         "La Fecha de Finalización debe ser posterior o igual a la Fecha de Inicio.", "DTP_FFIN"},
        {"state", [](frmFACTURACION& w) { w.DCmESTADO()->setBoundText(""); }, empty, "DCmESTADO"},
        {"issue date", [](frmFACTURACION& w) { w.DTP_FECEMI_FACT()->setValue(platform::Variant()); },
         "El dato  \"Fecha Emisión\" no puede quedar vacío.", "DTP_FECEMI_FACT"},
        {"per-user numbering kind", [](frmFACTURACION& w) { w.DCmTIPONUMFACTUSUS_FACT()->setBoundText(""); },
         empty, "DCmTIPONUMFACTUSUS_FACT"},
        {"VAT rate of a run that is not exempt", [](frmFACTURACION& w) { w.DCmTIVA_FACT()->setBoundText(""); },
         "Marque la casilla \"Exento del IVA\" o seleccione un valor correcto para el IVA.", "DCmTIVA_FACT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A database and window of its own: the failed edit stays pending.
        WindowHarness own;
        own.registerWindow<frmFACTURACION>();
        own.db().addRun({});
        auto* w = own.open<frmFACTURACION>("frmFACTURACION");
        ASSERT_NE(w, nullptr);
        // This baseline proves each later failure comes from the case's own edit and not from some
        // other field of the fixture run.
        EXPECT_TRUE(w->ValidadoRegistro()) << "the run as generated passes";
        // Starting on the second tab lets the later tab check show that a failure brings tab 0
        // forward rather than just leaving it there.
        w->SSTab1()->setTab(1);
        c.setup(*w);
        // Scripted right before the check, because ValidadoRegistro itself raises the box.
        own.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        EXPECT_FALSE(w->ValidadoRegistro());
        // The empty name marks the hidden key fields, the numbering year and the run number, which
        // have no focusable control; for them only the message and the false result are checked.
        if (*c.field) {
            EXPECT_EQ(w->SSTab1()->Tab(), 0);
            EXPECT_TRUE(focusedIn(own.control(QString::fromUtf8(c.field))));
        }
    }
}

// The seeded run is exempt yet carries rate 21 and prices with VAT included. The window hides the
// rate and the price checkbox and shows the exemption text. Saving writes rate 0 and PRECIOIVAINC
// 0 anyway.
TEST_F(frmFACTURACIONTest, AnExemptRunIsSavedWithRateZeroAndPricesWithoutVat)
{
    harness.db().addRun({.vatRate = 21, .vatExempt = true, .pricesIncludeVat = true});
    // Set in SQL before opening so the window loads an exemption text to show.
    harness.db().execute("UPDATE FACTURACION SET TEXTEXENTOIVA_FACT = 'EXENTO'");
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->DCmTIVA_FACT()->isHidden());
    EXPECT_TRUE(w->chkPRECIOIVAINC_FACT()->isHidden());
    EXPECT_FALSE(w->txtTEXTEXENTOIVA_CTO()->isHidden());
    // Any edit makes the record savable; the save click then raises the confirmation box scripted
    // next.
    harness.type("txtDESCRIPCION_FACT", "ENERO EXENTO");
    harness.expect("Registro guardado.", mb::Information, kTitle, mb::OK);
    harness.click("NavegadorReg1/CmdSave");
    EXPECT_EQ(harness.db().count("FACTURACION", "TIVA_FACT = 0 AND PRECIOIVAINC_FACT = 0 AND "
                                                "DESCRIPCION_FACT = 'ENERO EXENTO'"),
              1);

    // Unticked, the rate comes back and the exemption text goes when saved.
    w->chkEXENTOIVA_FACT()->checkBox()->click();
    // Clicking the inner QCheckBox counts as an edit and swaps what is shown: the rate becomes
    // visible and the exemption text hides.
    EXPECT_TRUE(w->NavegadorReg1()->RegModif());
    EXPECT_FALSE(w->DCmTIVA_FACT()->isHidden());
    EXPECT_TRUE(w->txtTEXTEXENTOIVA_CTO()->isHidden());
    // The rate is chosen by its display text "21%", and the saved column holds 21.
    harness.type("DCmTIVA_FACT", "21%");
    harness.expect("Registro guardado.", mb::Information, kTitle, mb::OK);
    harness.click("NavegadorReg1/CmdSave");
    // COALESCE accepts either NULL or an empty string as a cleared exemption text.
    EXPECT_EQ(harness.db().count("FACTURACION", "TIVA_FACT = 21 AND EXENTOIVA_FACT = 0 AND "
                                                "COALESCE(TEXTEXENTOIVA_FACT, '') = ''"),
              1);
}

TEST_F(frmFACTURACIONTest, AYearlyRunHidesTheMonthAndNeedsNone)
{
    // Month 0 makes the run yearly: the period kind reads "ANUAL", the month combo and its label
    // hide, the period text becomes "AÑO -> 2012", and the check passes with no month.
    harness.db().addRun({.month = 0, .start = "2012-03-01", .end = "2012-12-31"});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DCmTPERFACT_FACT()->Text(), "ANUAL");
    EXPECT_TRUE(w->DCmN_MES()->isHidden());
    EXPECT_TRUE(w->lblMes()->isHidden());
    EXPECT_EQ(w->txtPeriodo()->Text(), "AÑO -> 2012");
    EXPECT_TRUE(w->ValidadoRegistro());

    // Monthly with a start in March: March is chosen.
    harness.type("DCmTPERFACT_FACT", "MENSUAL");
    // Switching to monthly takes the month from the start date: a start of 2012-03-01 gives bound
    // value "3" and period "MARZO/2012", and the record becomes modified.
    EXPECT_EQ(w->DCmN_MES()->BoundText(), "3");
    EXPECT_FALSE(w->DCmN_MES()->isHidden());
    EXPECT_EQ(w->txtPeriodo()->Text(), "MARZO/2012");
    EXPECT_TRUE(w->NavegadorReg1()->RegModif());

    // Yearly again, then monthly with no month and no start date: January.
    harness.type("DCmTPERFACT_FACT", "ANUAL");
    EXPECT_TRUE(w->DCmN_MES()->isHidden());
    // Clearing both the month and the start date before switching back leaves no month to derive,
    // so January ("1") is chosen; the year 2012 still comes from the year combo.
    w->DCmN_MES()->setBoundText("");
    w->DTP_FINI()->setValue(platform::Variant());
    harness.type("DCmTPERFACT_FACT", "MENSUAL");
    EXPECT_EQ(w->DCmN_MES()->BoundText(), "1");
    EXPECT_EQ(w->txtPeriodo()->Text(), "ENERO/2012");
}

TEST_F(frmFACTURACIONTest, AClosedRunIsLockedAtOnceAndReopenedByAnotherState)
{
    // User-numbering kind 3 keeps the payer-invoice number and its label visible; kinds 1 and 2
    // hide them, as the end of this test shows.
    harness.db().addRun({.userNumbering = 3});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->txtNUMFACTPAG_FACT()->isHidden());
    EXPECT_FALSE(w->lblNUMFACTPAG_FACT()->isHidden());

    // Collects the Locked flags in a fixed order, so comparing whole vectors shows at once which
    // control disagrees.
    const auto locked = [w] {
        return std::vector<bool>{w->DTP_FINI()->Locked(), w->DTP_FFIN()->Locked(), w->DTP_FECEMI_FACT()->Locked(),
                                 w->DCmTPERFACT_FACT()->Locked(), w->DCmN_MES()->Locked(),
                                 w->DCmTIPONUMFACTUSUS_FACT()->Locked(), w->DCmTIVA_FACT()->Locked(),
                                 w->CmbANOP_FACT()->Locked(), w->txtDESCRIPCION_FACT()->Locked(),
                                 w->txtTEXTEXENTOIVA_CTO()->Locked(), w->CmAccion()->Locked()};
    };
    // Eleven matches the number of controls the lambda reads.
    const std::vector<bool> none(11, false);
    const std::vector<bool> all(11, true);
    EXPECT_EQ(locked(), none);

    // Choosing the closed state locks all eleven at once and disables the VAT checkbox and the
    // action buttons, without a save.
    harness.type("DCmESTADO", "Cerrada");
    EXPECT_EQ(locked(), all);
    EXPECT_FALSE(w->chkEXENTOIVA_FACT()->isEnabled());
    EXPECT_FALSE(w->CmdEditarFacturas()->isEnabled());
    EXPECT_FALSE(w->CmAccion()->isEnabled());
    EXPECT_FALSE(w->CmdHacer()->isEnabled());
    // The state combo, the zero-invoice checkbox and the observations stay editable; the state
    // combo has to, since picking another state is what reopens the run.
    EXPECT_FALSE(w->DCmESTADO()->Locked());
    EXPECT_FALSE(w->chkGENFACTCERO_FACT()->Locked());
    EXPECT_FALSE(w->txtOBSV1()->Locked());

    // Any other state, here "Pendiente", unlocks the same eleven controls and re-enables the
    // buttons.
    harness.type("DCmESTADO", "Pendiente");
    EXPECT_EQ(locked(), none);
    EXPECT_TRUE(w->chkEXENTOIVA_FACT()->isEnabled());
    EXPECT_TRUE(w->CmdEditarFacturas()->isEnabled());
    EXPECT_TRUE(w->CmdHacer()->isEnabled());

    // Per-user numbering kinds 1 and 2 hide the payer-invoice number.
    harness.type("DCmTIPONUMFACTUSUS_FACT", "UN NÚMERO DE FACTURA POR USUARIO");
    EXPECT_TRUE(w->txtNUMFACTPAG_FACT()->isHidden());
    EXPECT_TRUE(w->lblNUMFACTPAG_FACT()->isHidden());
    // Undoes the edits made above, so the test ends with no pending change on the record.
    w->NavegadorReg1()->Deshacer(false);
}

TEST_F(frmFACTURACIONTest, AClosedRunOpensLocked)
{
    // A run already closed in the database is locked as it loads, and the lock alone does not mark
    // the record modified.
    harness.db().addRun({.state = "Cerrada"});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->txtDESCRIPCION_FACT()->Locked());
    EXPECT_FALSE(w->CmdHacer()->isEnabled());
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
}

TEST_F(frmFACTURACIONTest, TheGeneratedFlagFollowsTheInvoiceList)
{
    harness.db().addRun({});
    harness.db().addInvoice({});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    // The flag is written to the database from the current invoice list without marking the record
    // modified: one invoice sets it.
    w->ActualizaCampoFacturasGeneradas();
    EXPECT_EQ(harness.db().count("FACTURACION", "GENFACTUSUS_FACT <> 0"), 1);
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());

    harness.db().execute("DELETE FROM FACTURAS_PAGADORES");
    // Invoices deleted behind the window's back are not seen until ControlFacturas re-reads them,
    // after which the shown count is "0".
    w->ControlFacturas();
    EXPECT_EQ(w->txtNumFacts()->Text(), "0");
    w->ActualizaCampoFacturasGeneradas();
    EXPECT_EQ(harness.db().count("FACTURACION", "GENFACTUSUS_FACT <> 0"), 0);
    EXPECT_EQ(w->ChkGENFACTUSUS()->value(), platform::controls::vbUnchecked);
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());

    // The billing record is filled from the current run and carries the flag as just updated.
    billing::RegistroFacturacion registro;
    w->CargaRegistroFacturacion(registro);
    EXPECT_EQ(registro.NUM_FACT.text(), "0001");
    EXPECT_FALSE(registro.GENFACTUSUS_FACT);
}

TEST_F(frmFACTURACIONTest, DeletingTheOnlyRunTakesItsInvoicesRecomputesTheCountersAndCloses)
{
    harness.db().addRun({});
    harness.db().addInvoice({});
    harness.db().addInvoiceLine({});
    // A counter of 5 with no matching invoices makes any recomputation visible.
    harness.db().addCounter({.lastNumber = 5});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    confirmaEliminar();
    harness.expect("¡El registro ha sido eliminado!", mb::Information, kTitle, mb::OK);
    harness.expect("No existe ninguna factura visible, la ventana se cerrará...", mb::Exclamation, kTitle, mb::OK);
    // The window's warning, the navigator's confirmation, the deletion notice and the closing
    // warning appear in that order. The last one shows because no run is left to display.
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 0);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES"), 0);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES_DETALLES"), 0);
    // With no invoices or runs left, the counter is recomputed to zero.
    EXPECT_EQ(counter(), 0);
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION"));
}

// The run's deletion and its year's counters are one change: counters that
// cannot be stored leave the run with its invoices and lines, shown again,
// and the counter as it was.
TEST_F(frmFACTURACIONTest, ARunWhoseCountersCannotBeStoredIsNotDeleted)
{
    harness.db().addRun({});
    harness.db().addRun({.number = "0002"});
    harness.db().addInvoice({.number = "00005", .run = "0002"});
    harness.db().addInvoiceLine({.number = "00005"});
    harness.db().addCounter({.lastNumber = 5});
    // Makes every UPDATE on NUMFACT abort, so storing the recomputed counter fails in the middle
    // of the deletion.
    harness.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
    frmFACTURACION* w = open("0002");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lblNumFact()->text(), "C0001FACT120002");
    // Remembered so the check after the failure can show the list was reloaded to the same
    // records.
    const int shown = w->datPrimaryRS().Recordset()->RecordCount();
    confirmaEliminar();
    // Two critical boxes follow the failure, first the table error, then the note that the invoice
    // numbers could not be updated.
    harness.expect("Error al actualizar la tabla NUMFACT.", mb::Critical, kTitle, mb::OK);
    harness.expect("No ha sido posible actualizar los números de facturas en la tabla \"CONTRATOS\".", mb::Critical,
                   kTitle, mb::OK);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 2);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES"), 1);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES_DETALLES"), 1);
    EXPECT_EQ(counter(), 5);
    EXPECT_EQ(w->datPrimaryRS().Recordset()->RecordCount(), shown);
    // The window stays on run 0002 after the failure instead of moving to another record.
    EXPECT_EQ(w->lblNumFact()->text(), "C0001FACT120002");

    // Once they can, the run goes with them.
    harness.db().execute("DROP TRIGGER refuse");
    // Same window, second attempt. With run 0001 alone left, the counter becomes 1; the
    // declined-deletion test gets 2 with two runs present.
    confirmaEliminar();
    harness.expect("¡El registro ha sido eliminado!", mb::Information, kTitle, mb::OK);
    harness.expect("No existe ninguna factura visible, la ventana se cerrará...", mb::Exclamation, kTitle, mb::OK);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 1);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES"), 0);
    EXPECT_EQ(counter(), 1);
}

// A run whose receipts have gone to the bank: its deletion asks once more,
// No the default, saying how many.
TEST_F(frmFACTURACIONTest, DeletingARunWhoseReceiptsWentToTheBankAsksFirst)
{
    harness.db().addRun({});
    harness.db().addRun({.number = "0002"});
    harness.db().addInvoice({.number = "00001", .receiptState = "EM"});
    harness.db().addInvoice({.number = "00002", .receiptState = "D1"});
    harness.db().addInvoice({.number = "00003", .receiptState = "PE"});
    harness.db().addCounter({.lastNumber = 5});
    // Opened without opener values, the window shows run 0001, which holds the three invoices
    // added with their default run.
    ASSERT_NE(harness.open<frmFACTURACION>("frmFACTURACION"), nullptr);
    // Two of the three invoices' receipt states count as sent, so the expected question is built
    // for 2.
    const QString enviados = billing::RecibosEnviados::pregunta(
        2, billing::RecibosEnviados::Operacion::EliminarFacturacion);

    harness.expect(kQuestion, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // No, the default, cancels before the navigator is asked: the runs, the invoices and the
    // counter of 5 stay as they were.
    harness.expect(enviados, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 2);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES"), 3);
    EXPECT_EQ(counter(), 5);

    harness.expect(kQuestion, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // Yes to the sent-receipts question lets the navigator ask. No closing warning follows,
    // because run 0002 is still listed.
    harness.expect(enviados, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect("¿Desea eliminar el registro actual?", mb::YesNo + mb::Question + mb::DefaultButton2, kTitle,
                   mb::Yes);
    harness.expect("¡El registro ha sido eliminado!", mb::Information, kTitle, mb::OK);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 1);
    EXPECT_EQ(harness.db().count("FACTURAS_PAGADORES"), 0);
}

TEST_F(frmFACTURACIONTest, DeclinedDeletionsLeaveTheRun)
{
    harness.db().addRun({});
    harness.db().addRun({.number = "0002"});
    harness.db().addCounter({.lastNumber = 5});
    frmFACTURACION* w = harness.open<frmFACTURACION>("frmFACTURACION");
    ASSERT_NE(w, nullptr);

    // No to the window's question: nothing happens, not even the counters.
    harness.expect(kQuestion, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 2);
    EXPECT_EQ(counter(), 5);

    // No to the navigator's: the run stays, the counters are recomputed.
    harness.expect(kQuestion, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // The counters are recomputed once the window's question is answered Yes, before the navigator
    // asks, so declining here still moves the counter from 5 to 2.
    harness.expect("¿Desea eliminar el registro actual?", mb::YesNo + mb::Question + mb::DefaultButton2, kTitle,
                   mb::No);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 2);
    EXPECT_EQ(counter(), 2);

    // Deleting one of two leaves the window on the other.
    confirmaEliminar();
    harness.expect("¡El registro ha sido eliminado!", mb::Information, kTitle, mb::OK);
    harness.click("NavegadorReg1/CmdDel");
    EXPECT_EQ(harness.db().count("FACTURACION"), 1);
    EXPECT_TRUE(platform::isFormLoaded("frmFACTURACION"));
    EXPECT_EQ(w->lblNumFact()->text(), "C0001FACT120002");
}

TEST_F(frmFACTURACIONTest, ClosingAsksToSaveAndCancelKeepsTheWindowAndTheCounters)
{
    harness.db().addRun({});
    harness.db().addCounter({.lastNumber = 5});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    harness.type("txtOBSV1", "Revisar");
    // Cancel on the save question keeps the window loaded and skips the recomputation that closing
    // does, so the counter stays at 5.
    harness.expect(kSaveQuestion, mb::YesNoCancel + mb::Question, "Guardar cambios...", mb::Cancel);
    harness.click("cmdClose");
    EXPECT_TRUE(platform::isFormLoaded("frmFACTURACION"));
    EXPECT_EQ(counter(), 5);

    // No discards the change; closing recomputes the counters and clears
    // the opener's variables.
    harness.expect(kSaveQuestion, mb::YesNoCancel + mb::Question, "Guardar cambios...", mb::No);
    harness.expect("¡Cambios deshechos por el usuario!", mb::Information, kTitle, mb::OK);
    harness.click("cmdClose");
    EXPECT_FALSE(platform::isFormLoaded("frmFACTURACION"));
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(harness.db().count("FACTURACION", "OBSV1_FACT IS NULL"), 1);
}

TEST_F(frmFACTURACIONTest, EscapeInTheWindowUndoesTheChange)
{
    harness.db().addRun({});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    harness.type("txtOBSV1", "Revisar");
    // The field needs the focus so that the Escape key is delivered inside the window.
    harness.focus("txtOBSV1");
    ASSERT_TRUE(w->NavegadorReg1()->RegModif());
    harness.expect("¡Cambios deshechos por el usuario!", mb::Information, kTitle, mb::OK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Zero pending answers shows the undo box was actually raised and consumed by the Escape key.
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0U);
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>("txtOBSV1")->Text(), QString());
}

TEST_F(frmFACTURACIONTest, ClosingIsRefusedWhileThePayerInvoiceWindowIsOpen)
{
    harness.db().addRun({});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    // A bare QWidget registered under the payer-invoice window's name is enough for the run window
    // to treat that window as open and refuse to close.
    QWidget invoices;
    invoices.setObjectName("frmFACTURASPAGADOR");
    platform::registerForm(invoices);
    harness.expect("Cierre la ventana \"FACTURAS PAGADOR\" antes de salir de \"FACTURACIÓN\".", mb::Exclamation,
                   kTitle, mb::OK);
    harness.click("cmdClose");
    EXPECT_TRUE(platform::isFormLoaded("frmFACTURACION"));
}

TEST_F(frmFACTURACIONTest, ResizingKeepsTheMinimumAndPlacesTheControls)
{
    harness.db().addRun({});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    // Sizes are the outer ones, the window's frame included.
    const QSize border = w->frameGeometry().size() - w->size();
    const auto outer = [&](int twipsWide, int twipsHigh) {
        w->resize(platform::twipsToPixelsX(twipsWide) - border.width(),
                  platform::twipsToPixelsY(twipsHigh) - border.height());
        QApplication::processEvents();
    };
    // 8000 by 5000 is below the minimum, so the window snaps to 11655 by 8310 twips and remembers
    // that size.
    outer(8000, 5000);
    EXPECT_EQ(w->frameGeometry().width(), platform::twipsToPixelsX(11655));
    EXPECT_EQ(w->frameGeometry().height(), platform::twipsToPixelsY(8310));
    EXPECT_EQ(w->tamanoRecordado().ancho, 11655);
    EXPECT_EQ(w->tamanoRecordado().alto, 8310);

    outer(15000, 9000);
    EXPECT_EQ(w->tamanoRecordado().ancho, 15000);
    EXPECT_EQ(w->tamanoRecordado().alto, 9000);
    // Expected sizes go through the same twips conversions as the window's layout, so rounding
    // matches. The details area is the client height minus 1050 and 540 twips, the tab is 150
    // narrower than the client, and frame 2 is 240 narrower again.
    const int inner = platform::pixelsToTwipsX(w->width());
    EXPECT_EQ(w->PictureDetalles()->height(),
              platform::twipsToPixelsY(platform::pixelsToTwipsY(w->height()) - 1050 - 540));
    EXPECT_EQ(w->SSTab1()->width(), platform::twipsToPixelsX(inner - 150));
    EXPECT_EQ(w->FrameDatosFact(2)->width(), platform::twipsToPixelsX(inner - 150 - 240));
    QWidget* bar = w->PictureBase();
    // Centred in the bottom bar within one pixel, allowing for integer halving; the close button
    // sits 530 twips in from the bar's right edge.
    EXPECT_NEAR(w->NavegadorReg1()->x(), (bar->width() - w->NavegadorReg1()->width()) / 2, 1);
    EXPECT_EQ(w->cmdClose()->x(), bar->width() - platform::twipsToPixelsX(510 + 20));

    // Exactly 25440 wide: back to the remembered size.
    outer(25440, 12000);
    EXPECT_EQ(w->frameGeometry().width(), platform::twipsToPixelsX(15000));
    EXPECT_EQ(w->frameGeometry().height(), platform::twipsToPixelsY(9000));
    EXPECT_EQ(w->tamanoRecordado().ancho, 15000);
}

TEST_F(frmFACTURACIONTest, ActivationHandsTheFocusToAnOpenPayerInvoiceWindow)
{
    harness.db().addRun({});
    harness.db().addInvoice({});
    QMdiArea area;
    platform::setMdiArea(&area);
    area.resize(1200, 900);
    area.show();
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(platform::showMdiChild(*w));
    EXPECT_EQ(w->txtNumFacts()->Text(), "1");

    auto* invoices = new QWidget;
    invoices->setObjectName("frmFACTURASPAGADOR");
    platform::registerForm(*invoices);
    ASSERT_TRUE(platform::showMdiChild(*invoices));
    // Emptying the invoices behind the window's back makes a refresh visible: the shown count
    // would drop from "1" to "0".
    harness.db().execute("DELETE FROM FACTURAS_PAGADORES");

    // The run window comes forward only to give the focus back; its list is
    // not refreshed.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(area.activeSubWindow(), invoices->parentWidget());
    EXPECT_EQ(w->txtNumFacts()->Text(), "1");

    // Without it, activation refreshes the list.
    platform::unloadForm(invoices);
    QApplication::processEvents();
    // Clearing the active subwindow first makes the next call a real change of activation, which
    // triggers the refresh to "0".
    area.setActiveSubWindow(nullptr);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(w->txtNumFacts()->Text(), "0");

    platform::unloadForm(w);
    QApplication::processEvents();
    // The area is a local object, so the platform is told to drop it before the area is destroyed.
    platform::setMdiArea(nullptr);
}

TEST_F(frmFACTURACIONTest, TheDataTabIsRenderedToAPicture)
{
    // Kind-3 numbering keeps the payer-invoice number visible in the first tab's picture; only
    // non-empty images are checked, and the files are left for a person to look at.
    harness.db().addRun({.userNumbering = 3});
    frmFACTURACION* w = open();
    ASSERT_NE(w, nullptr);
    w->SSTab1()->setTab(0);
    EXPECT_FALSE(harness.picture("frmFACTURACION-datos.png").isEmpty());
    w->SSTab1()->setTab(1);
    EXPECT_FALSE(harness.picture("frmFACTURACION-facturas.png").isEmpty());
}

} // namespace

// At the window's smallest size each frame of the run's data still holds
// its controls whole: no caption ("Numeración General Facturas:" the
// longest) is cut, for a run with VAT and for an exempt one.
TEST_F(frmFACTURACIONTest, AtItsSmallestSizeEveryCaptionOfTheRunsDataIsWhole)
{
    harness.db().addRun({});
    harness.db().addRun({.number = "0002", .vatExempt = true});
    harness.db().execute("UPDATE FACTURACION SET TEXTEXENTOIVA_FACT = 'EXENTO' WHERE NUM_FACT = '0002'");
    for (const char* run : {"0001", "0002"}) {
        SCOPED_TRACE(run);
        frmFACTURACION* w = open(QString::fromLatin1(run));
        ASSERT_NE(w, nullptr);
        // Asking for 1 by 1 pixels lets the window enforce its minimum, so the frames are checked
        // at the smallest allowed size.
        w->resize(1, 1); // snaps back to the smallest size
        w->SSTab1()->setTab(0);
        QApplication::processEvents();
        for (const char* name : {"FrameDatosFact1", "FrameDatosFact2", "FrameDatosFact3"}) {
            auto* frame = w->findChild<QGroupBox*>(QString::fromLatin1(name));
            ASSERT_NE(frame, nullptr) << name;
            ASSERT_NE(frame->layout(), nullptr) << name;
            // The layout's minimum width must fit inside the frame, otherwise Qt would squeeze its
            // children below their hints.
            EXPECT_LE(frame->layout()->minimumSize().width(), frame->width()) << name;
            for (QLabel* caption : frame->findChildren<QLabel*>()) {
                // Only captions visible in the current VAT mode are checked; labels hidden for the
                // other mode, or left blank, have no meaningful width.
                if (caption->isVisibleTo(w) && !caption->text().isEmpty()) {
                    EXPECT_GE(caption->width(), caption->minimumSizeHint().width()) << caption->text().toStdString();
                }
            }
        }
        platform::unloadForm(w);
    }
}
