// The billing-run window's invoice tab offscreen on fixture runs, with
// scripted boxes and stand-ins for the user picker and the payer-invoice
// window: the list and its totals, opening an invoice, adding one by hand,
// deleting one and renumbering. A picture of the tab is saved for a person
// to look at.

#include "runs/frmFACTURACION.h"

#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"

#include "app/Globales.h"
#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DesignFont.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/RemesaSinTerminarPrueba.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace mb = platform::mb;
using platform::Variant;
using runs::frmFACTURACION;
using testsupport::WindowHarness;

namespace {

// Exercises the invoice tab of frmFACTURACION on SQLite data built by the harness, driving it
// through its public methods, its action list with the Hacer button, and grid signals. SetUp
// registers two small classes under the form names the window opens, so the user picker answers
// from a queue and the payer-invoice window only counts its showings, and it pins the clock to 5
// March 2012. Message boxes a step should show are queued with expect before that step, in the
// order they appear, each with the button to answer. Tests that loop over cases build a new
// harness for each case with harnessConRun. Results are read back both through the grid's
// recordset (columna) and straight from the database (numeros, facturaDe, cuenta).
const QString kTitle = QStringLiteral("Gestión de Facturación");

// Picks the next queued user code (0: nothing picked) and closes.
class SelectorUsuariosFalso : public QDialog {
    Q_OBJECT
public:
    // Answers queued by a test and taken in order, one per showing; static, so they are shared by
    // every instance, and SetUp clears them before each test.
    static inline QList<int> respuestas;
    // Counts showings so a test can check how often the add procedure asked for a user; for
    // example, the answers 0, 10009 and 10010 give three.
    static inline int veces = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        // A zero timer delays the answer until the dialog is showing and its modal loop is
        // running; accept() then ends that loop.
        QTimer::singleShot(0, this, [this] {
            ++veces;
            // An empty queue answers 0, which the add procedure treats as nothing picked and
            // follows with its try-again question.
            app::Globales::CodUsuarioSeleccionado = respuestas.isEmpty() ? 0 : respuestas.takeFirst();
            accept();
        });
    }
};

// The payer-invoice window: its variables arrive as properties.
class FacturasPagadorFalso : public QWidget {
    Q_OBJECT
public:
    // Incremented on each showing and reset in SetUp; tests read it to check that a refused edit
    // or add opened no invoice window.
    static inline int abiertas = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        ++abiertas;
    }
};

// Fixture for the tests that use its own harness; the tests that loop over cases build a separate
// WindowHarness for each case through harnessConRun.
class FacturasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmFACTURACION>();
        // The window creates forms by these names, so these classes are what its user picker and
        // invoice window open; TearDown unregisters both names.
        platform::registerFormMakerAs<SelectorUsuariosFalso>(QStringLiteral("frmUSUARIOS_CONSULTA"));
        platform::registerFormMakerAs<FacturasPagadorFalso>(QStringLiteral("frmFACTURASPAGADOR"));
        SelectorUsuariosFalso::respuestas.clear();
        SelectorUsuariosFalso::veces = 0;
        FacturasPagadorFalso::abiertas = 0;
        // Dates the window takes from the clock, such as the issue date of an added invoice, come
        // out as 2012-03-05; the clock it replaces is kept so TearDown can restore it.
        reloj = std::make_shared<platform::FixedClock>(platform::DateValue(QDate(2012, 3, 5)));
        relojAnterior = platform::setClock(reloj);
    }
    void TearDown() override
    {
        platform::setClock(relojAnterior);
        platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS_CONSULTA"));
        platform::unregisterFormMaker(QStringLiteral("frmFACTURASPAGADOR"));
    }

    // Opens run 0001 of year 12 of the fixture's company and contract, stores the window in w for
    // the other helpers, and returns it, or null if opening failed.
    frmFACTURACION* open(const QString& run = QStringLiteral("0001"))
    {
        w = harness.open<frmFACTURACION>("frmFACTURACION", [&](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", testsupport::kCompany);
            f.setProperty("CodContrato", testsupport::kContract);
            f.setProperty("AnyoFacturacion", QStringLiteral("12"));
            f.setProperty("NumFacturacion", run);
        });
        return w;
    }

    // The recordset behind the invoice grid; open() must have set w first.
    platform::db::Recordset& lista() { return *w->datFacturasPagadorRS().Recordset(); }

    // A column of every list row, in the list's order.
    QStringList columna(const QString& campo)
    {
        QStringList valores;
        // A clone is walked so the window's current row does not move, and the sort is copied so
        // the values come out in the grid's order.
        auto copia = lista().Clone();
        copia->setSort(lista().Sort());
        // An empty list skips MoveFirst and returns no values.
        if (copia->RecordCount() > 0)
            copia->MoveFirst();
        while (!copia->isEOF()) {
            const Variant v = copia->value(campo);
            // Null is written as <Null> to tell it apart from an empty string; other values go
            // through CStr, which writes decimals with a comma, as in 112,5.
            valores << (v.isNull() ? QStringLiteral("<Null>") : platform::CStr(v));
            copia->MoveNext();
        }
        return valores;
    }

    // Runs a scalar query on the harness database and reads the result as a whole number; used for
    // row counts.
    int cuenta(const QString& sql) { return platform::CLng(harness.db().scalar(sql)); }

    WindowHarness harness;
    frmFACTURACION* w = nullptr;
    std::shared_ptr<platform::FixedClock> reloj;
    std::shared_ptr<platform::Clock> relojAnterior;
};

// --- The list ---------------------------------------------------------------------

TEST_F(FacturasTest, ListsTheRunsInvoicesWithTheirAmountsNamesAndTotals)
{
    // Invoice 00001 gets two lines, 5,50 × 20 = 110 and 1,25 × 2 = 2,50, so its amount is 112,50;
    // invoice 00002 has no lines.
    auto& db = harness.db();
    db.addRun({});
    db.addPayer({.nif = "11111111H", .surname1 = "GARCÍA", .surname2 = "X", .name = "ANA"});
    // The second surname is set to null after the insert, so the payer name keeps an empty part
    // and reads 'GARCÍA , ANA'.
    db.execute("UPDATE PAGADORES SET APELLIDO2_PAG = NULL WHERE NIF_PAG = '11111111H'");
    db.addUser({.code = 10002, .payer = "11111111H", .surname2 = ""});
    db.addPayer({.nif = "22222222J"});
    db.addUser({.code = 10003, .payer = "22222222J"});
    db.addInvoice({.number = "00001"});
    db.addInvoiceLine({.number = "00001", .unitPrice = 5.5, .units = 20});
    db.addInvoiceLine({.number = "00001", .order = 2, .unitPrice = 1.25, .units = 2});
    db.addInvoice({.number = "00002", .payer = "11111111H", .user = 10002});
    db.addInvoice({.number = "00003", .payer = "22222222J", .user = 10003});
    // 10 on account, on the first invoice only; the totals below subtract it: 120,38 − 10 =
    // 110,38.
    db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 10 WHERE NUMFACT_FACTPAG = '00001'");
    // The third invoice's payer row goes: that invoice is not listed.
    db.execute("PRAGMA foreign_keys = OFF");
    // Foreign keys are switched off so the user and payer rows that the third invoice refers to
    // can be deleted.
    db.execute("DELETE FROM USUARIOS WHERE COD_USU = 10003");
    db.execute("DELETE FROM PAGADORES WHERE NIF_PAG = '22222222J'");
    db.execute("PRAGMA foreign_keys = ON");

    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(columna("NUMERO_FACTPAG"), QStringList({"C0001FACT1200001", "C0001FACT1200002"}));
    EXPECT_EQ(columna("PAGADOR"), QStringList({"PÉREZ GIL, ANA", "GARCÍA , ANA"}));
    EXPECT_EQ(columna("USUARIO"), QStringList({"PÉREZ GIL, LUCÍA", "PÉREZ, LUCÍA"}));
    EXPECT_EQ(columna("FORPAGO_FACTPAG")[0], platform::CStr(db.scalar(
                                                 "SELECT NOMBRE_FORPAGO FROM FORMAPAGOS WHERE COD_FORPAGO = 'AC'")));
    // 112.50 at 7 %; the second invoice has no lines.
    EXPECT_EQ(columna("IMPORTE"), QStringList({"112,5", "<Null>"}));
    EXPECT_EQ(columna("A_PAGAR")[1], "<Null>");
    // VAT at 7 % of 112,50 is 7,875 and shows as 7,88; the total 120,375 shows as 120,38; the
    // invoice without lines adds nothing.
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "112,50 €");
    EXPECT_EQ(w->txtIVA()->Text(), "7,88 €");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "120,38 €");
    EXPECT_EQ(w->txtACUENTA()->Text(), "10,00 €");
    EXPECT_EQ(w->txtAPAGAR()->Text(), "110,38 €");
    // Only the two listed invoices are counted; the invoice whose payer row was deleted is left
    // out.
    EXPECT_EQ(w->txtNumFacts()->Text(), "2");
    EXPECT_EQ(w->NumeroDeFacturas(), 2);

    // The grid's columns: positions, captions, formats and visibility.
    auto& cols = w->grdDataGridFACTURAS()->Columns();
    // 30 columns, with fixed positions for the key fields; a change to the grid layout must keep
    // these indexes.
    ASSERT_EQ(cols.Count(), 30);
    EXPECT_EQ(cols.Item(3).DataField(), "NUMFACT_FACTPAG");
    EXPECT_EQ(cols.Item(4).DataField(), "LETRA_FACTPAG");
    EXPECT_EQ(cols.Item(5).DataField(), "NUMFACTUSU_FACTPAG");
    EXPECT_EQ(cols.Item(7).Caption(), "Nº Factura");
    EXPECT_FALSE(cols.Item(8).Visible());
    EXPECT_TRUE(cols.Item(9).Visible());
    EXPECT_FALSE(cols.Item(26).Visible());
    // Column text is read from the current row, so the first invoice is made current.
    lista().MoveFirst();
    EXPECT_EQ(cols.Item(16).Text(), "01/02/2012");
    // Boolean fields show as Sí and No; money columns carry two decimals and the euro sign.
    EXPECT_EQ(cols.Item(22).Text(), "Sí");
    EXPECT_EQ(cols.Item(26).Text(), "No");
    EXPECT_EQ(cols.Item(25).Text(), "120,38 €");
    EXPECT_EQ(cols.Item(27).Text(), "10,00 €");
}

TEST_F(FacturasTest, InTheWindowsFontTheColumnsShowWholeNumbersNifsAndDates)
{
    // The program's font, as its start-up sets it, for this window.
    const QFont previous = QApplication::font();
    // The application font is saved above and restored at the end, because useDesignFont changes
    // it for the whole process.
    platform::useDesignFont();
    auto& db = harness.db();
    db.addRun({});
    db.addInvoice({.number = "00001"});
    db.addInvoiceLine({.number = "00001", .unitPrice = 1234.5, .units = 20});
    // Late-December dates and an amount of 1234,5 × 20 = 24690 give wide texts to measure against
    // the column widths.
    db.execute("UPDATE FACTURAS_PAGADORES SET FECPRE_FACTPAG = '2012-12-28', FECVENC_FACTPAG = '2012-12-28'");
    ASSERT_NE(open(), nullptr);
    platform::controls::DataGrid& grid = *w->grdDataGridFACTURAS();
    // The style's focus-frame margin plus one pixel is counted on each side of a cell's text.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    lista().MoveFirst();
    for (const char* field : {"NUMERO_FACTPAG", "NIF_PAG", "FECEMI_FACTPAG", "FECPRE_FACTPAG", "FECVENC_FACTPAG",
                              "TOTAL", "IMPORTE"}) {
        SCOPED_TRACE(field);
        int column = -1;
        // Finds the column bound to the field by scanning all columns; if none is bound it stays
        // -1, and the assertion below fails for that field.
        for (int c = 0; c < grid.Columns().Count(); ++c)
            if (grid.Columns().Item(c).DataField() == QLatin1String(field))
                column = c;
        ASSERT_GE(column, 0);
        const QString text = grid.Columns().Item(column).Text();
        EXPECT_FALSE(text.isEmpty());
        // The text's width in the grid's font, plus both margins, plus one more pixel, must fit in
        // the column, so no value is cut.
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(text) + 2 * margin + 1, grid.columnWidth(column))
            << text.toStdString();
    }
    // The invoice tab is shown before the picture, so the saved image shows the grid in this font.
    w->SSTab1()->setTab(1);
    harness.picture(QStringLiteral("frmFACTURACION-fuente.png"));
    platform::unloadForm(w);
    QApplication::setFont(previous);
}

TEST_F(FacturasTest, ActivationReadsTheListAgainOnlyAfterTheDatabaseChanged)
{
    auto& db = harness.db();
    db.addRun({});
    db.addInvoice({.number = "00001"});
    db.addInvoiceLine({.number = "00001"});
    ASSERT_NE(open(), nullptr);
    // The recordset pointer is kept to tell a reread, which replaces it, from a plain activation,
    // which keeps it.
    const auto leida = w->datFacturasPagadorRS().Recordset();
    lista().MoveLast();

    QEvent activacion(QEvent::WindowActivate);
    // An activation with no change in the database keeps the same recordset and the same totals.
    QCoreApplication::sendEvent(w, &activacion);
    EXPECT_EQ(w->datFacturasPagadorRS().Recordset(), leida);
    EXPECT_EQ(w->txtACUENTA()->Text(), "0,00 €");

    // Written by another connection: the next activation reads it.
    db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 10");
    // After the write above, the next activation builds a new recordset, and the on-account total
    // follows: 10,00 €.
    QCoreApplication::sendEvent(w, &activacion);
    EXPECT_NE(w->datFacturasPagadorRS().Recordset(), leida);
    EXPECT_EQ(w->txtACUENTA()->Text(), "10,00 €");
}

TEST_F(FacturasTest, ThePrintedNumberFollowsTheRunsNumberingKinds)
{
    struct Case {
        int numbering;
        int userNumbering;
        const char* document;
        const char* number;
        const char* expected;
    };
    // Each case gets its own run, 0001 to 0006, with one invoice. Numbering 1 gives contract,
    // document, two-digit year and number; 2 gives contract, number, year, document; 4 gives
    // contract, number, slash, year. User numbering 2 adds the letter and per-user number U0003; 1
    // adds nothing.
    const Case cases[] = {
        {1, 1, "FACT", "00001", "C0001FACT1200001"},      {2, 1, "FAC", "00002", "C00010000212FAC"},
        {4, 1, "FAC", "00003", "C000100003/12"},          {1, 2, "FACT", "00004", "C0001FACT1200004U0003"},
        {2, 2, "FAC", "00005", "C00010000512FACU0003"}, {4, 2, "FAC", "00006", "C000100006/12U0003"},
    };
    int run = 1;
    for (const Case& c : cases) {
        // Run numbers are padded to four digits, so run 1 is 0001.
        const QString numero = QStringLiteral("%1").arg(run++, 4, 10, QLatin1Char('0'));
        harness.db().addRun({.number = numero, .numbering = c.numbering, .userNumbering = c.userNumbering});
        harness.db().addInvoice(
            {.document = c.document, .number = c.number, .userNumber = "0003", .run = numero});
    }
    // Opened without a run number, the window starts on the contract's first run.
    w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
        f.setProperty("CodEmpresa", testsupport::kCompany);
        f.setProperty("CodContrato", testsupport::kContract);
    });
    ASSERT_NE(w, nullptr);
    auto runs = w->datPrimaryRS().Recordset();
    // The runs are walked one by one; the invoice list follows the current run and shows that
    // run's single invoice.
    runs->MoveFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(columna("NUMERO_FACTPAG"), QStringList({QString::fromUtf8(c.expected)}));
        runs->MoveNext();
    }
}

TEST_F(FacturasTest, AnExemptRunShowsNoVatWhateverTheRate)
{
    // A VAT-exempt run with a 21 % rate everywhere: 10 × 3 = 30 of amount, VAT 0, total 30.
    harness.db().addRun({.vatRate = 21, .vatExempt = true});
    harness.db().addInvoice({.vatRate = 21});
    harness.db().addInvoiceLine({.unitPrice = 10, .units = 3, .vatRate = 21});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "30,00 €");
    EXPECT_EQ(w->txtIVA()->Text(), "0,00 €");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "30,00 €");
}

TEST_F(FacturasTest, AVatRateThatIsNoNumberEmptiesItsInvoicesVatAndTotalAndTheTotalsNamingItOnce)
{
    auto& db = harness.db();
    db.addRun({});
    for (const char* n : {"00001", "00002", "00003"}) {
        db.addInvoice({.number = n});
        db.addInvoiceLine({.number = n, .unitPrice = 10, .units = 10});
    }
    // A VAT rate that is not a number, on the second invoice only.
    db.execute("UPDATE FACTURAS_PAGADORES SET TIPOIVA_FACTPAG = 'X' WHERE NUMFACT_FACTPAG = '00002'");

    // That invoice is listed with its VAT and total empty; the totals stay
    // empty, and the invoice is named once.
    harness.expect(QStringLiteral("No se pueden calcular los totales de la facturación: la factura Nº 00002 (Nº usuario "
                                  "0000, usuario 10001) tiene en el campo \"Tipo IVA\" (TIPOIVA_FACTPAG) un valor que "
                                  "no es un número: \"X\".\r\rCorrija ese dato. Hasta entonces no se muestran los "
                                  "totales de la facturación."),
                   mb::Exclamation, kTitle, mb::OK);
    // The box is queued before opening because the totals are counted while the window opens; its
    // text names the invoice, its per-user number and its user.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(columna("NUMERO_FACTPAG"), QStringList({"C0001FACT1200001", "C0001FACT1200002", "C0001FACT1200003"}));
    EXPECT_EQ(columna("IMPORTE"), QStringList({"100", "100", "100"}));
    // The other two invoices get 7 % of 100. The bad one has null VAT, total and amount to pay,
    // but its amount is still listed.
    EXPECT_EQ(columna("IVA"), QStringList({"7", "<Null>", "7"}));
    EXPECT_EQ(columna("TOTAL"), QStringList({"107", "<Null>", "107"}));
    EXPECT_EQ(columna("A_PAGAR"), QStringList({"107", "<Null>", "107"}));
    EXPECT_EQ(w->txtNumFacts()->Text(), "3");
    // With one invoice that cannot be counted, the totals are left empty rather than partial,
    // while the invoice count still counts all three.
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "");
    EXPECT_EQ(w->txtIVA()->Text(), "");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "");
    // Counted again, it is not named again.
    w->CalculaTotalesFacturas();
    // After counting again with the same data, exactly one message box has been shown in the whole
    // test.
    EXPECT_EQ(harness.prompts().messageBoxes().size(), 1u);
}

// No amount on account is none: 12,10 € to pay, as the invoice window and
// the bank file count it, in the row and in the totals.
TEST_F(FacturasTest, ANullAmountOnAccountCountsZeroInItsRowAndTheTotals)
{
    auto& db = harness.db();
    // Run and invoices at 21 %: each invoice comes to 10 + 2,10 = 12,10.
    db.addRun({.vatRate = 21});
    for (const char* n : {"00001", "00002"}) {
        db.addInvoice({.number = n, .vatRate = 21});
        db.addInvoiceLine({.number = n, .unitPrice = 10, .units = 1, .vatRate = 21});
    }
    db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = NULL WHERE NUMFACT_FACTPAG = '00001'");
    db.execute("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 2.1 WHERE NUMFACT_FACTPAG = '00002'");
    ASSERT_NE(open(), nullptr);
    // A null amount on account reads 0, so the first invoice has 12,10 to pay and the second 12,10
    // − 2,10 = 10. The totals are 24,20 − 2,10 = 22,10.
    EXPECT_EQ(columna("A_CUENTA"), QStringList({"0", "2,1"}));
    EXPECT_EQ(columna("A_PAGAR"), QStringList({"12,1", "10"}));
    EXPECT_EQ(w->txtIMPTOT()->Text(), "24,20 €");
    EXPECT_EQ(w->txtACUENTA()->Text(), "2,10 €");
    EXPECT_EQ(w->txtAPAGAR()->Text(), "22,10 €");
    // No message box: a null amount on account is not treated as a bad value.
    EXPECT_TRUE(harness.prompts().messageBoxes().empty());
}

TEST_F(FacturasTest, ARunWithoutInvoicesShowsZerosAndHasNothingToEdit)
{
    harness.db().addRun({});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(w->txtNumFacts()->Text(), "0");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "0,00 €");
    // The lowest per-user number of an empty list is 0.
    EXPECT_EQ(w->NumeroDeFacturasPagMinimo(), 0);
    // With nothing to delete, EliminaFacturaActual answers false.
    EXPECT_FALSE(w->EliminaFacturaActual());
    // EditaFactura(true) is refused with this box and opens no invoice window.
    harness.expect("¡No existe ninguna Factura a editar!", mb::Exclamation, kTitle, mb::OK);
    w->EditaFactura(true);
    EXPECT_EQ(FacturasPagadorFalso::abiertas, 0);
}

TEST_F(FacturasTest, ASortByTotalSurvivesShowingAnotherRunAndComingBack)
{
    harness.db().addRun({});
    // A second run with its own invoice, used to move away from the first run and back.
    harness.db().addRun({.number = "0002"});
    for (const char* n : {"00001", "00002", "00003"})
        harness.db().addInvoice({.number = n});
    harness.db().addInvoice({.number = "00004", .run = "0002"});
    harness.db().addInvoiceLine({.number = "00001", .unitPrice = 1});
    harness.db().addInvoiceLine({.number = "00002", .unitPrice = 9});
    harness.db().addInvoiceLine({.number = "00003", .unitPrice = 4});
    w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
        f.setProperty("CodEmpresa", testsupport::kCompany);
        f.setProperty("CodContrato", testsupport::kContract);
    });
    ASSERT_NE(w, nullptr);
    // Two clicks on the total column's header sort it descending: totals 9, 4 and 1 give 00002,
    // 00003, 00001.
    emit w->grdDataGridFACTURAS()->HeadClick(25);
    emit w->grdDataGridFACTURAS()->HeadClick(25);
    EXPECT_EQ(columna("NUMFACT_FACTPAG"), QStringList({"00002", "00003", "00001"}));
    // Moving to run 0002 lists its single invoice. Moving back must show the first run's invoices
    // in the same descending order.
    w->NavegadorReg1()->Recordset()->MoveNext();
    EXPECT_EQ(columna("NUMFACT_FACTPAG"), QStringList({"00004"}));
    w->NavegadorReg1()->Recordset()->MovePrevious();
    EXPECT_EQ(columna("NUMFACT_FACTPAG"), QStringList({"00002", "00003", "00001"}));
    // The descending sort is marked on the column caption by the prefix v·.
    EXPECT_TRUE(w->grdDataGridFACTURAS()->Columns(25).Caption().startsWith("v·"));
}


TEST_F(FacturasTest, TheGridItsButtonAndTheCountBringTheirTabForward)
{
    harness.db().addRun({});
    ASSERT_NE(open(), nullptr);
    activate(*w);
    for (QWidget* control : std::initializer_list<QWidget*>{w->grdDataGridFACTURAS(), w->CmdEditarFacturas(),
                                                            w->txtNumFacts(), w->txtIMPTOT()}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Each control is focused while tab 0 is showing. Once pending events are processed, tab
        // 1, the invoice tab, must be in front.
        w->SSTab1()->setTab(0);
        control->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->SSTab1()->Tab(), 1);
    }
}

// --- Opening an invoice ------------------------------------------------------------

TEST_F(FacturasTest, OpeningFromTheListHandsTheRowsInvoiceTheButtonOnlyTheRun)
{
    // User numbering 3 and two invoices with the same number 00005, told apart by letter and
    // per-user number.
    harness.db().addRun({.userNumbering = 3});
    harness.db().addInvoice({.number = "00005", .userNumber = "0001"});
    harness.db().addInvoice({.number = "00005", .userNumber = "0002", .user = 10002});
    ASSERT_NE(open(), nullptr);
    // The last row, user 10002 with per-user number 0002, is the one double-clicked.
    lista().MoveLast();
    emit w->grdDataGridFACTURAS()->DblClick();
    // The invoice window receives its identity as properties: the row's number, letter and
    // per-user number together with the run.
    QWidget* f = platform::findForm(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->property("CodEmpresa").toString(), "E01");
    EXPECT_EQ(f->property("CodContrato").toString(), "C0001");
    EXPECT_EQ(f->property("AnyoFactura").toString(), "12");
    EXPECT_EQ(f->property("NumFacturacion").toString(), "0001");
    EXPECT_EQ(f->property("NumFactura").toString(), "00005");
    EXPECT_EQ(f->property("LetraFactura").toString(), "U");
    EXPECT_EQ(f->property("NumFacturaUsuario").toString(), "0002");
    // The window is unloaded and events are processed so the next findForm finds only the window
    // the button opens.
    platform::unloadForm(f);
    QCoreApplication::processEvents();

    w->SSTab1()->setTab(1);
    // The edit button passes only the run: no invoice number and an empty OrdenFacturas.
    harness.click("CmdEditarFacturas");
    f = platform::findForm(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->property("NumFactura").isValid());
    EXPECT_EQ(f->property("OrdenFacturas").toString(), "");
}

TEST_F(FacturasTest, UnsavedRunChangesOnlyAskToSaveFirst)
{
    harness.db().addRun({});
    harness.db().addInvoice({});
    ASSERT_NE(open(), nullptr);
    // With Deshacer(true) called on the navigator, the window treats the run as having unsaved
    // changes. EditaFactura shows the save-or-undo box and opens nothing, and Deshacer(false) is
    // called afterwards.
    w->NavegadorReg1()->Deshacer(true);
    harness.expect("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.",
                   mb::Exclamation, kTitle, mb::OK);
    w->EditaFactura(true);
    EXPECT_EQ(FacturasPagadorFalso::abiertas, 0);
    w->NavegadorReg1()->Deshacer(false);
}


// --- Adding an invoice ----------------------------------------------------------------

const QString kSeleccione = QStringLiteral("Seleccione el Usuario titular de la factura...");
// Box texts of the add procedure: the success note here, and next to it the refusal when no number
// can be given and the retry question for a user that cannot be found.
const QString kCreada = QStringLiteral("Factura creada.\r\rAñada a continuación los \"Detalles de la factura\".");
const QString kSinNumero =
    QStringLiteral("No es posible realizar la operación.\r\rNo se ha podido asignar un número a la factura.");
const QString kNoEncontrado = QStringLiteral("No se encuentra el Usuario seleccionado.\r¿Desea volver a intentarlo?");

// The invoice of that user in the database: its key and the values taken
// from the user, the payer and the day.
QString facturaDe(testsupport::DatabaseFixture& db, int user)
{
    const Variant v = db.scalar(
        "SELECT TFACT_FACTPAG || '|' || NUMFACT_FACTPAG || '|' || LETRA_FACTPAG || '|' || NUMFACTUSU_FACTPAG || '|' || "
        "CODCONT_PAG || '|' || ESTADO_FACTPAG || '|' || date(FECEMI_FACTPAG) || '|' || FORPAGO_FACTPAG || '|' || "
        "ESTRECIBO_FACTPAG || '|' || PROXREM_FACTPAG || '|' || TIPOIVA_FACTPAG || '|' || ACUENTAIMP_FACTPAG || '|' || "
        "ACUENTADESC_FACTPAG || '|' || IFNULL(FECPRE_FACTPAG, 'NULL') "
        "FROM FACTURAS_PAGADORES WHERE COD_USU = ?1",
        {Variant(user)});
    return v.isNull() ? QStringLiteral("<none>") : platform::CStr(v);
}

// A harness of the test's own with the run window registered and run 0001
// of 2012, five-digit numbers and the per-user numbering kind given.
std::unique_ptr<WindowHarness> harnessConRun(int userNumbering)
{
    // Each case gets a fresh harness and database, so cases in one loop do not see each other's
    // invoices or counters.
    auto h = std::make_unique<WindowHarness>();
    h->registerWindow<frmFACTURACION>();
    // The run uses numbering kind 2; the per-user kind comes from the case.
    h->db().addRun({.numbering = 2, .userNumbering = userNumbering});
    return h;
}

// The window on run 0001 of 2012, in a harness of the test's own.
frmFACTURACION* abreFacturacion(WindowHarness& h)
{
    // The same run as open(), but on the given harness and without storing the window in the
    // fixture.
    return h.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& x) {
        x.setProperty("CodEmpresa", testsupport::kCompany);
        x.setProperty("CodContrato", testsupport::kContract);
        x.setProperty("AnyoFacturacion", QStringLiteral("12"));
        x.setProperty("NumFacturacion", QStringLiteral("0001"));
    });
}

TEST_F(FacturasTest, AnAddedInvoiceIsNumberedByTheRunsKindAndCopiesTheUser)
{
    struct Case {
        const char* name;
        int userNumbering;
        const char* paymentForm;
        int counter; // the year's per-user counter
        const char* expected;
    };
    // The run's next number is set to 00040. Kind 3 in an empty run starts the per-user number at
    // 0001; kind 2 takes the year's counter plus one, 15 + 1 = 0016; kind 1 takes 00001 and
    // per-user 0000. Payment form EF gives receipt state NR and 0, AC gives PE and -1.
    const Case cases[] = {
        {"kind 3, empty run", 3, "AC", 0, "FAC|00040|U|0001|12345678Z|EM|2012-03-05|AC|PE|-1|7.0|12.5|COMEDOR D'ABRIL|NULL"},
        {"other way of payment", 3, "EF", 0, "FAC|00040|U|0001|12345678Z|EM|2012-03-05|EF|NR|0|7.0|12.5|COMEDOR D'ABRIL|NULL"},
        {"kind 2, counter 15", 2, "AC", 15, "FAC|00040|U|0016|12345678Z|EM|2012-03-05|AC|PE|-1|7.0|12.5|COMEDOR D'ABRIL|NULL"},
        {"kind 1", 1, "AC", 0, "FAC|00001|U|0000|12345678Z|EM|2012-03-05|AC|PE|-1|7.0|12.5|COMEDOR D'ABRIL|NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conRun = harnessConRun(c.userNumbering);
        WindowHarness& h = *conRun;
        auto& db = h.db();
        db.execute("UPDATE FACTURACION SET NUMFACTPAG_FACT = '00040'");
        db.addUser({.code = 10007, .paymentForm = c.paymentForm});
        // The on-account amount and text (with the quote doubled for SQL) are set on the user and
        // must reach the invoice unchanged.
        db.execute("UPDATE USUARIOS SET ACUENTAIMP_USU = 12.5, ACUENTADESC_USU = 'COMEDOR D''ABRIL' WHERE COD_USU = 10007");
        // The payers' CODCONT_PAG is emptied, yet the expected invoice still carries 12345678Z in
        // that column.
        db.execute("UPDATE PAGADORES SET CODCONT_PAG = NULL");
        // A counter row is added only for the case that sets one.
        if (c.counter)
            db.addCounter({.lastUserNumber = c.counter});
        auto* f = abreFacturacion(h);
        ASSERT_NE(f, nullptr);
        SelectorUsuariosFalso::respuestas = {10007};
        h.expect(kSeleccione, mb::Information, kTitle, mb::OK);
        h.expect(kCreada, mb::Information, kTitle, mb::OK);
        // Adding succeeds after both boxes, in that order, and the list counts the single new
        // invoice.
        EXPECT_TRUE(f->AñadeFacturaPagador());
        EXPECT_EQ(facturaDe(db, 10007).toStdString(), c.expected);
        EXPECT_EQ(f->txtNumFacts()->Text(), "1");
        // The picked user code is back to 0 after the add.
        EXPECT_EQ(app::Globales::CodUsuarioSeleccionado, 0);
        // The new invoice is the list's current row and the one opened.
        QWidget* abierta = platform::findForm(QStringLiteral("frmFACTURASPAGADOR"));
        ASSERT_NE(abierta, nullptr);
        // The opened invoice window gets the new per-user number, the fourth field of the expected
        // string.
        EXPECT_EQ(abierta->property("NumFacturaUsuario").toString(), QString::fromUtf8(c.expected).section('|', 3, 3));
        // The run's GENFACTUSUS_FACT reads true after the add.
        EXPECT_TRUE(platform::CBool(f->datPrimaryRS().Recordset()->value(QStringLiteral("GENFACTUSUS_FACT"))));
    }
}

TEST_F(FacturasTest, RefusalsWriteNothing)
{
    // Run 0001 uses kind 1; run 0002 holds invoice 0002, the number kind 1 would give next.
    harness.db().addRun({.userNumbering = 1});
    harness.db().addRun({.number = "0002"});
    harness.db().addInvoice({.number = "0001"});
    harness.db().addInvoice({.number = "0002", .run = "0002"});
    harness.db().addUser({.code = 10008});
    harness.db().addPayer({.nif = "33333333P"});
    harness.db().addUser({.code = 10009, .payer = "33333333P"});
    harness.db().addUser({.code = 10010, .paymentForm = "EF"});
    // With foreign keys off, user 10009 loses its payer row and user 10010 gets payment form ZZ.
    harness.db().execute("PRAGMA foreign_keys = OFF");
    harness.db().execute("DELETE FROM PAGADORES WHERE NIF_PAG = '33333333P'");
    harness.db().execute("UPDATE USUARIOS SET FORPAGO_USU = 'ZZ' WHERE COD_USU = 10010");
    harness.db().execute("PRAGMA foreign_keys = ON");
    ASSERT_NE(open(), nullptr);
    // Row count before the refusals; each refusal below must leave it unchanged.
    const int antes = cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES");

    // Nothing picked, then a user without payer row, one without payment form.
    SelectorUsuariosFalso::respuestas = {0, 10009, 10010};
    // Answering Yes to the retry questions brings the picker back; answering No to the third stops
    // the procedure, so AñadeFacturaPagador answers false after three showings.
    harness.expect(kSeleccione, mb::Information, kTitle, mb::OK);
    harness.expect("No ha seleccionado ningún Usuario.\r¿Desea volver a intentarlo?", mb::YesNo + mb::Question, kTitle,
                   mb::Yes);
    harness.expect(kNoEncontrado, mb::YesNo + mb::Question, kTitle, mb::Yes);
    harness.expect(kNoEncontrado, mb::YesNo + mb::Question, kTitle, mb::No);
    EXPECT_FALSE(w->AñadeFacturaPagador());
    EXPECT_EQ(SelectorUsuariosFalso::veces, 3);

    // Kind 1 whose next number belongs to another run: declined.
    SelectorUsuariosFalso::respuestas = {10008};
    harness.expect(kSeleccione, mb::Information, kTitle, mb::OK);
    // Kind 1: the run's next number, 00002, is held by run 0002, so the window offers the table's
    // next, 00003. Answering No ends with the no-number box.
    harness.expect("No es posible asignar el siguiente número de factura dentro de la facturación: 00002\r\r¿Desea "
                   "asignar el siguiente número de factura en la tabla: 00003?",
                   mb::YesNo + mb::Question, kTitle, mb::No);
    harness.expect(kSinNumero, mb::Critical, kTitle, mb::OK);
    EXPECT_FALSE(w->AñadeFacturaPagador());

    // A kind this procedure does not number.
    harness.db().execute("UPDATE FACTURACION SET TIPONUMFACTUSUS_FACT = 4 WHERE NUM_FACT = '0001'");
    // Kind 4 is set in the table and in the bound combo; the add then ends with the no-number box
    // and asks nothing else.
    w->DCmTIPONUMFACTUSUS_FACT()->setBoundText(QStringLiteral("4"));
    w->NavegadorReg1()->Deshacer(false);
    SelectorUsuariosFalso::respuestas = {10008};
    harness.expect(kSeleccione, mb::Information, kTitle, mb::OK);
    harness.expect(kSinNumero, mb::Critical, kTitle, mb::OK);
    EXPECT_FALSE(w->AñadeFacturaPagador());

    // After all three refusals no invoice was written and no invoice window was opened.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES"), antes);
    EXPECT_EQ(FacturasPagadorFalso::abiertas, 0);
}

// "Añadir Factura" writes the invoice and the year's counters together, or
// nothing: the per-user number's four digits end at 9999, and counters
// that cannot be stored leave no invoice either.
TEST_F(FacturasTest, AnAddedInvoiceThatCannotBeNumberedOrCountedWritesNothing)
{
    struct Case {
        const char* name;
        int counter;
        bool refused;
        QStringList boxes; // after the one asking for the user
    };
    // At 9999 the next per-user number would be 10000, which does not fit in four digits. With a
    // trigger refusing updates of NUMFACT, the counters cannot be stored, and three Critical boxes
    // report it.
    const Case cases[] = {
        {"kind 2 at its limit", 9999, false,
         {"No hay números suficientes para esta factura: el siguiente número, 10000, no cabe en las cuatro cifras del "
          "número de factura de usuario (hasta el 9999).",
          kSinNumero}},
        {"counters refused", 15, true,
         {"Error al actualizar la tabla NUMFACT.",
          "No ha sido posible actualizar los números de facturas en la tabla \"CONTRATOS\".",
          "Error: No ha sido posible insertar un registro en la tabla FACTURAS_PAGADORES."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conRun = harnessConRun(2);
        WindowHarness& h = *conRun;
        auto& db = h.db();
        db.execute("UPDATE FACTURACION SET NUMFACTPAG_FACT = '00040'");
        db.addUser({.code = 10007});
        db.addCounter({.lastUserNumber = c.counter});
        // The SQLite trigger aborts any update of NUMFACT, so storing the counters fails.
        if (c.refused)
            db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
        auto* f = abreFacturacion(h);
        ASSERT_NE(f, nullptr);
        SelectorUsuariosFalso::respuestas = {10007};
        h.expect(kSeleccione, mb::Information, kTitle, mb::OK);
        // The first box after the user question is Critical when the counters are refused and an
        // exclamation box at the limit; the rest are Critical.
        h.expect(c.boxes[0], c.refused ? mb::Critical : mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        for (qsizetype i = 1; i < c.boxes.size(); ++i)
            h.expect(c.boxes[i], mb::Critical, kTitle, mb::OK);
        // Entry 4 of the action list is the add. The caption is checked so that a reordered list
        // fails here rather than running another action.
        f->CmAccion()->setListIndex(4);
        ASSERT_EQ(f->CmAccion()->Text(), "Facturas: Añadir Factura");
        f->CmdHacer()->click();

        // Nothing was written: no invoice, the counter as it was, no invoice window.
        EXPECT_EQ(platform::CLng(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES")), 0);
        EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACTUSU_NUMFACT FROM NUMFACT")), c.counter);
        EXPECT_EQ(f->txtNumFacts()->Text(), "0");
        EXPECT_EQ(platform::findForm(QStringLiteral("frmFACTURASPAGADOR")), nullptr);
    }
}

TEST_F(FacturasTest, UnderKind3TheInsertedInvoiceOpensNotTheLastByNumber)
{
    harness.db().addRun({.numbering = 2, .userNumbering = 3});
    // Two invoices under 00040: A0009, and U0001 for user 10002.
    harness.db().addInvoice({.document = "FAC", .number = "00040", .letter = "A", .userNumber = "0009"});
    harness.db().addInvoice({.document = "FAC", .number = "00040", .letter = "U", .userNumber = "0001", .user = 10002});
    harness.db().addUser({.code = 10011});
    ASSERT_NE(open(), nullptr);
    lista().MoveFirst();
    // Find, from the first row, makes the U invoice current; the new invoice is expected as U0002,
    // the next number under that letter.
    lista().Find(QStringLiteral("LETRA_FACTPAG = 'U'"));
    ASSERT_FALSE(lista().isEOF());
    SelectorUsuariosFalso::respuestas = {10011};
    harness.expect(kSeleccione, mb::Information, kTitle, mb::OK);
    harness.expect(kCreada, mb::Information, kTitle, mb::OK);
    // After the add, the list's current row and the opened window are the new invoice, U0002 for
    // user 10011, and not A0009.
    ASSERT_TRUE(w->AñadeFacturaPagador());
    EXPECT_EQ(facturaDe(harness.db(), 10011).section('|', 0, 3), "FAC|00040|U|0002");
    EXPECT_EQ(platform::CStr(lista().value(QStringLiteral("COD_USU"))), "10011");
    QWidget* abierta = platform::findForm(QStringLiteral("frmFACTURASPAGADOR"));
    ASSERT_NE(abierta, nullptr);
    EXPECT_EQ(abierta->property("LetraFactura").toString(), "U");
    EXPECT_EQ(abierta->property("NumFacturaUsuario").toString(), "0002");
    EXPECT_EQ(w->txtNumFacts()->Text(), "3");
}


// --- Deleting and renumbering ---------------------------------------------------------

const QString kPreguntaRenumerar = QStringLiteral(
    "Este proceso renumera las Facturas de Pagador teniendo en cuenta el método de numeración\rdel campo "
    "\"Tipo Num. Facts. Pag.\" (%1) de la Facturación y el orden actual de la rejilla de datos.\rUna vez terminado "
    "el proceso los cambios no podrán deshacerse.\r\r¿Desea continuar?");

// The run's invoices as letter + per-user number, one line each, by printed number.
QStringList numeros(testsupport::DatabaseFixture& db, const QString& run = QStringLiteral("0001"))
{
    // Reads one row per query with LIMIT 1 OFFSET i, ordered by letter then per-user number, as
    // letter, number, colon and user code, e.g. U0002:10003.
    QStringList r;
    const int n = platform::CLng(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE NUM_FACT = ?1", {Variant(run)}));
    for (int i = 0; i < n; ++i)
        r << platform::CStr(db.scalar("SELECT LETRA_FACTPAG || NUMFACTUSU_FACTPAG || ':' || COD_USU FROM "
                                      "FACTURAS_PAGADORES WHERE NUM_FACT = ?1 ORDER BY LETRA_FACTPAG, "
                                      "NUMFACTUSU_FACTPAG LIMIT 1 OFFSET ?2",
                                      {Variant(run), Variant(i)}));
    return r;
}

TEST_F(FacturasTest, DeletingOneOfThreeRenumbersTheRestWithTheirLines)
{
    struct Case {
        const char* name;
        int kind;
        QStringList before; // per-user numbers of users 10001, 10002, 10003
        QStringList after;
    };
    // Deleting the middle invoice (user 10002) leaves 10001 and 10003. Kind 3 renumbers from 1;
    // kind 2 renumbers from the lowest number read before deleting, 5, so 0007 becomes 0006.
    const Case cases[] = {
        {"kind 3", 3, {"0001", "0002", "0003"}, {"U0001:10001", "U0002:10003"}},
        {"kind 2 from the lowest before deleting", 2, {"0005", "0006", "0007"}, {"U0005:10001", "U0006:10003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conRun = harnessConRun(c.kind);
        WindowHarness& h = *conRun;
        auto& db = h.db();
        for (int i = 0; i < 3; ++i) {
            db.addInvoice({.document = "FAC", .number = "00040", .userNumber = c.before[i], .user = 10001 + i});
            db.addInvoiceLine({.document = "FAC", .number = "00040", .userNumber = c.before[i], .user = 10001 + i});
        }
        // Opened without a run number, so the window is on the first run, 0001.
        auto* f = h.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& x) {
            x.setProperty("CodEmpresa", testsupport::kCompany);
            x.setProperty("CodContrato", testsupport::kContract);
        });
        ASSERT_NE(f, nullptr);
        auto rs = f->datFacturasPagadorRS().Recordset();
        rs->MoveFirst();
        rs->MoveNext();
        // The lowest per-user number is read before deleting, since the deletion could remove it;
        // it is then passed to RenumeraFacturas.
        const int minimo = f->NumeroDeFacturasPagMinimo();
        // AbsolutePosition counts from 1, so 2 is the second row, user 10002's invoice.
        EXPECT_EQ(rs->AbsolutePosition(), 2);
        ASSERT_TRUE(f->EliminaFacturaActual());
        EXPECT_EQ(f->txtNumFacts()->Text(), "2");
        // Renumbers without asking, from that lowest number, in ascending printed-number order.
        ASSERT_TRUE(f->RenumeraFacturas(false, minimo, QStringLiteral("NUMERO_FACTPAG ASC")));
        EXPECT_EQ(numeros(db), c.after);
        // The lines went with their invoices.
        EXPECT_EQ(platform::CLng(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES")), 2);
        // The remaining line of user 10003 carries its invoice's new per-user number.
        EXPECT_EQ(platform::CStr(db.scalar("SELECT NUMFACTUSU_FACTPAG FROM FACTURAS_PAGADORES_DETALLES WHERE COD_USU = 10003")),
                  c.after[1].mid(1, 4));
        // After renumbering, the grid is bound to the invoice recordset again.
        EXPECT_EQ(f->grdDataGridFACTURAS()->DataSource(), &f->datFacturasPagadorRS());
    }
}

TEST_F(FacturasTest, RenumberingAsksAndFollowsTheKindAndTheFirstRowsLetter)
{
    // Kind 2 with letters U and A mixed: U0009, A0004, U0007.
    harness.db().addRun({.numbering = 2, .userNumbering = 2});
    harness.db().addInvoice({.document = "FAC", .number = "00040", .letter = "U", .userNumber = "0009"});
    harness.db().addInvoice({.document = "FAC", .number = "00040", .letter = "A", .userNumber = "0004", .user = 10002});
    harness.db().addUser({.code = 10003});
    harness.db().addInvoice({.document = "FAC", .number = "00040", .letter = "U", .userNumber = "0007", .user = 10003});
    ASSERT_NE(open(), nullptr);
    const QString tipo = w->DCmTIPONUMFACTUSUS_FACT()->Text();

    // The question names the run's kind as the combo shows it, with No as the default button.
    // Answered No, the renumbering ends with a cancellation box and returns false.
    harness.expect(kPreguntaRenumerar.arg(tipo), mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    harness.expect("Operación cancelada por el usuario.", mb::Exclamation, kTitle, mb::OK);
    EXPECT_FALSE(w->RenumeraFacturas(true, -1, QString()));
    EXPECT_EQ(numeros(harness.db()), QStringList({"A0004:10002", "U0007:10003", "U0009:10001"}));

    // In the list's order (printed number: A0004, U0007, U0009) from the lowest, 4.
    harness.expect(kPreguntaRenumerar.arg(tipo), mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // Answered Yes, the list's order is A0004, U0007, U0009; each invoice takes the first row's
    // letter A and numbers run from the lowest, 4: A0004, A0005, A0006.
    EXPECT_TRUE(w->RenumeraFacturas(true, -1, QString()));
    EXPECT_EQ(numeros(harness.db()), QStringList({"A0004:10002", "A0005:10003", "A0006:10001"}));
    // The list is read again after renumbering and shows the new numbers.
    EXPECT_EQ(columna("NUMFACTUSU_FACTPAG"), QStringList({"0004", "0005", "0006"}));
}

TEST_F(FacturasTest, ThroughTheActionListRenumberingAndDeletingFollowTheUserNumbering)
{
    harness.db().addRun({.numbering = 2, .userNumbering = 3});
    harness.db().addUser({.code = 10003});
    const std::pair<int, const char*> invoices[] = {{10001, "0009"}, {10002, "0004"}, {10003, "0007"}};
    for (const auto& [user, number] : invoices) {
        harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = number, .user = user});
        harness.db().addInvoiceLine({.document = "FAC", .number = "00040", .userNumber = number, .user = user});
    }
    ASSERT_NE(open(), nullptr);
    // Runs an action by its entry in the action list and a click on Hacer: 10 renumbers, 5 deletes
    // the current invoice and renumbers.
    auto act = [this](int action) {
        w->CmAccion()->setListIndex(action);
        w->CmdHacer()->click();
    };

    // 10: from 1 in the list's order.
    harness.expect(kPreguntaRenumerar.arg(w->DCmTIPONUMFACTUSUS_FACT()->Text()),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("La Renumeración de facturaras ha sido completada."), mb::Information, kTitle, mb::OK);
    // Kind 3 from 1 in the list's order 0004, 0007, 0009: users 10002, 10003, 10001 get 0001,
    // 0002, 0003.
    act(10);
    EXPECT_EQ(numeros(harness.db()), QStringList({"U0001:10002", "U0002:10003", "U0003:10001"}));
    EXPECT_EQ(columna("NUMFACTUSU_FACTPAG"), QStringList({"0001", "0002", "0003"}));

    // 5: the selected first invoice goes with its lines; the rest close the gap.
    lista().MoveFirst();
    // The current row's printed number is part of the confirmation text.
    const QString printed = platform::CStr(lista().value(QStringLiteral("NUMERO_FACTPAG")));
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") + printed
                       + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("La factura ha sido eliminada.\rSe han renumerado las facturaras restantes."),
                   mb::Information, kTitle, mb::OK);
    act(5);
    EXPECT_EQ(numeros(harness.db()), QStringList({"U0001:10003", "U0002:10001"}));
    // User 10002's lines went with its invoice, and 10003's line took its invoice's new number,
    // 0001.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES WHERE COD_USU = 10002"), 0);
    EXPECT_EQ(platform::CStr(harness.db().scalar(
                  "SELECT NUMFACTUSU_FACTPAG FROM FACTURAS_PAGADORES_DETALLES WHERE COD_USU = 10003")),
              "0001");
    EXPECT_EQ(w->txtNumFacts()->Text(), "2");

    // 5 again, answered No: nothing goes.
    lista().MoveFirst();
    // Answered No, action 5 deletes nothing and renumbers nothing.
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ")
                       + platform::CStr(lista().value(QStringLiteral("NUMERO_FACTPAG")))
                       + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
    act(5);
    EXPECT_EQ(numeros(harness.db()), QStringList({"U0001:10003", "U0002:10001"}));
}

TEST_F(FacturasTest, KindOneRenumbersNothingButAnswersTrue)
{
    // A run with per-user kind 1 and invoice numbers 0003 and 0001.
    harness.db().addRun({});
    harness.db().addInvoice({.number = "0003"});
    harness.db().addInvoice({.number = "0001", .user = 10002});
    ASSERT_NE(open(), nullptr);
    harness.expect(kPreguntaRenumerar.arg(w->DCmTIPONUMFACTUSUS_FACT()->Text()),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // Kind 1 changes no numbers, but RenumeraFacturas still answers true.
    EXPECT_TRUE(w->RenumeraFacturas(true, -1, QString()));
    QStringList despues = numeros(harness.db());
    despues.sort();
    // Per-user numbers stay 0000 and the invoice numbers are unchanged; 0003 still belongs to user
    // 10001.
    EXPECT_EQ(despues, QStringList({"U0000:10001", "U0000:10002"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '0003' AND COD_USU = 10001"), 1);
}

TEST_F(FacturasTest, AKeyClashDuringThePassesLeavesEveryInvoiceAsItWas)
{
    // Both runs of the year use kind 3, and run 0002 holds U0001 of 00040.
    harness.db().addRun({.numbering = 2, .userNumbering = 3});
    harness.db().addRun({.number = "0002", .numbering = 2, .userNumbering = 3});
    harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = "0005"});
    harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = "0006", .user = 10002});
    // Another run of the year holds the first new number.
    harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = "0001", .run = "0002"});
    ASSERT_NE(open(), nullptr);
    // Remaining boxes are answered OK, so the error box can be read afterwards.
    harness.prompts().answer(mb::OK);
    // Renumbering from 1 would give user 10001 the number that run 0002 already holds, so
    // RenumeraFacturas answers false.
    EXPECT_FALSE(w->RenumeraFacturas(false, 1, QString()));
    const auto boxes = harness.prompts().messageBoxes();
    ASSERT_FALSE(boxes.empty());
    // The error box starts with Error and ends by naming the procedure and the form.
    EXPECT_TRUE(boxes.back().text.startsWith("Error "));
    EXPECT_TRUE(boxes.back().text.endsWith(") en procedimiento RenumeraFacturas del Formulario frmFACTURACION."));
    // Neither invoice changed, in the database or in the reread list, and the grid is bound to the
    // invoice recordset again.
    EXPECT_EQ(numeros(harness.db()), QStringList({"U0005:10001", "U0006:10002"}));
    EXPECT_EQ(columna("NUMFACTUSU_FACTPAG"), QStringList({"0005", "0006"}));
    EXPECT_EQ(w->grdDataGridFACTURAS()->DataSource(), &w->datFacturasPagadorRS());
}

// The per-user number has four digits: a renumbering ends at 9999, and one
// that would need 10000 leaves every invoice as it was.
TEST_F(FacturasTest, RenumberingReachesTheLastFourDigitNumberAndNoFurther)
{
    struct Case {
        const char* name;
        int users;
        QStringList after;
    };
    // From 9998, two invoices get 9998 and 9999. A third would need 10000, so the renumbering
    // fails and the invoices keep 0001 to 0003.
    const Case cases[] = {
        {"two from 9998", 2, {"U9998:10001", "U9999:10002"}},
        {"three from 9998", 3, {"U0001:10001", "U0002:10002", "U0003:10003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conRun = harnessConRun(2);
        WindowHarness& h = *conRun;
        auto& db = h.db();
        for (int i = 0; i < c.users; ++i) {
            const QString number = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            // Only the third user is added here; the invoices of users 10001 and 10002 need no
            // addUser.
            if (i >= 2)
                db.addUser({.code = 10001 + i});
            db.addInvoice({.document = "FAC", .number = "00040", .userNumber = number, .user = 10001 + i});
            db.addInvoiceLine({.document = "FAC", .number = "00040", .userNumber = number, .user = 10001 + i});
        }
        auto* f = h.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& x) {
            x.setProperty("CodEmpresa", testsupport::kCompany);
            x.setProperty("CodContrato", testsupport::kContract);
        });
        ASSERT_NE(f, nullptr);
        const bool fits = c.users == 2;
        // Only the failing case shows an error box, answered OK.
        if (!fits)
            h.prompts().answer(mb::OK);
        EXPECT_EQ(f->RenumeraFacturas(false, 9998, QStringLiteral("NUMERO_FACTPAG ASC")), fits);
        EXPECT_EQ(numeros(db), c.after);
        // Each invoice still has its line when joined on user, letter and per-user number, so the
        // lines followed the invoices' numbers.
        EXPECT_EQ(platform::CLng(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES D JOIN "
                                           "FACTURAS_PAGADORES P USING (COD_USU, LETRA_FACTPAG, NUMFACTUSU_FACTPAG)")),
                  c.users);
        if (!fits) {
            const auto boxes = h.prompts().messageBoxes();
            ASSERT_FALSE(boxes.empty());
            EXPECT_TRUE(boxes.back().text.endsWith(") en procedimiento RenumeraFacturas del Formulario frmFACTURACION."));
        }
    }
}

// Deleting one invoice and renumbering the rest is one change: when the
// renumbering fails the invoice is still there with its lines.
TEST_F(FacturasTest, ADeletionWhoseRenumberingFailsDeletesNothing)
{
    // Kind 3 in both runs. Deleting the first invoice renumbers the rest from 1, which clashes
    // with U0001 of run 0002.
    harness.db().addRun({.numbering = 2, .userNumbering = 3});
    harness.db().addRun({.number = "0002", .numbering = 2, .userNumbering = 3});
    harness.db().addUser({.code = 10003});
    for (const auto& [user, number] : {std::pair{10001, "0005"}, {10002, "0006"}, {10003, "0007"}}) {
        harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = number, .user = user});
        harness.db().addInvoiceLine({.document = "FAC", .number = "00040", .userNumber = number, .user = user});
    }
    // Another run of the year holds the first new number.
    harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = "0001", .run = "0002"});
    ASSERT_NE(open(), nullptr);
    lista().MoveFirst();
    const QString printed = platform::CStr(lista().value(QStringLiteral("NUMERO_FACTPAG")));
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") + printed
                       + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // The error box is answered OK.
    harness.prompts().answer(mb::OK);
    w->CmAccion()->setListIndex(5);
    w->CmdHacer()->click();
    const auto boxes = harness.prompts().messageBoxes();
    // Only two boxes: the confirmation and the error naming EliminaFacturaActual.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes.back().text.endsWith(") en procedimiento EliminaFacturaActual del Formulario frmFACTURACION."))
        << boxes.back().text.toStdString();
    // The failed renumbering undoes the deletion: three invoices with their lines, the list
    // reread, the count at 3, the grid bound again.
    EXPECT_EQ(numeros(harness.db()), QStringList({"U0005:10001", "U0006:10002", "U0007:10003"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES"), 3);
    EXPECT_EQ(columna("NUMFACTUSU_FACTPAG"), QStringList({"0005", "0006", "0007"}));
    EXPECT_EQ(w->txtNumFacts()->Text(), "3");
    EXPECT_EQ(w->grdDataGridFACTURAS()->DataSource(), &w->datFacturasPagadorRS());
}

// The year's counters go in the same transaction as the invoices they
// number: deleting one invoice (5) and renumbering (10) bring them down to
// the numbers left; when they cannot be stored, neither an invoice nor a
// number nor a counter has changed.
TEST_F(FacturasTest, DeletingAndRenumberingMoveTheCountersWithTheInvoices)
{
    const QString kStoreFailed = QStringLiteral("Error al actualizar la tabla NUMFACT.");
    const QString kCountersFailed =
        QStringLiteral("No ha sido posible actualizar los números de facturas en la tabla \"CONTRATOS\".");
    struct Case {
        const char* name;
        int action;
        bool refused;
        QStringList after;
        int counter;
    };
    const QStringList before = {"U0005:10001", "U0007:10002", "U0009:10003"};
    // Deleting 10001's 0005 renumbers 0007 and 0009 from 5, to 0005 and 0006, with counter 6.
    // Renumbering gives 0005, 0006, 0007 and counter 7. With NUMFACT updates refused, the numbers
    // stay as before and the counter stays 9.
    const Case cases[] = {
        {"deleting the first", 5, false, {"U0005:10002", "U0006:10003"}, 6},
        {"deleting the first, counters refused", 5, true, before, 9},
        {"renumbering", 10, false, {"U0005:10001", "U0006:10002", "U0007:10003"}, 7},
        {"renumbering, counters refused", 10, true, before, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conRun = harnessConRun(2);
        WindowHarness& h = *conRun;
        auto& db = h.db();
        db.addUser({.code = 10003});
        for (int i = 0; i < 3; ++i) {
            const QString number = before[i].mid(1, 4);
            db.addInvoice({.document = "FAC", .number = "00040", .userNumber = number, .user = 10001 + i});
            db.addInvoiceLine({.document = "FAC", .number = "00040", .userNumber = number, .user = 10001 + i});
        }
        // The year's last number is 40 and its last per-user number is 9.
        db.addCounter({.lastNumber = 40, .lastUserNumber = 9});
        if (c.refused)
            db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON NUMFACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
        auto* f = abreFacturacion(h);
        ASSERT_NE(f, nullptr);
        auto rs = f->datFacturasPagadorRS().Recordset();
        rs->MoveFirst();
        if (c.action == 5) {
            h.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") +
                         platform::CStr(rs->value(QStringLiteral("NUMERO_FACTPAG"))) +
                         QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                     mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
        } else {
            h.expect(kPreguntaRenumerar.arg(f->DCmTIPONUMFACTUSUS_FACT()->Text()),
                     mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
        }
        // A refused counter update shows two Critical boxes and no success box.
        if (c.refused) {
            h.expect(kStoreFailed, mb::Critical, kTitle, mb::OK);
            h.expect(kCountersFailed, mb::Critical, kTitle, mb::OK);
        } else if (c.action == 5) {
            h.expect(QStringLiteral("La factura ha sido eliminada.\rSe han renumerado las facturaras restantes."),
                     mb::Information, kTitle, mb::OK);
        } else {
            h.expect(QStringLiteral("La Renumeración de facturaras ha sido completada."), mb::Information, kTitle,
                     mb::OK);
        }
        f->CmAccion()->setListIndex(c.action);
        f->CmdHacer()->click();

        EXPECT_EQ(numeros(db), c.after);
        EXPECT_EQ(platform::CLng(db.scalar("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES D JOIN "
                                           "FACTURAS_PAGADORES P USING (COD_USU, LETRA_FACTPAG, NUMFACTUSU_FACTPAG)")),
                  c.after.size());
        // The per-user counter moves with the invoices; the invoice-number counter stays 40 in
        // every case.
        EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACTUSU_NUMFACT FROM NUMFACT")), c.counter);
        EXPECT_EQ(platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT")), 40);
        EXPECT_EQ(f->txtNumFacts()->Text(), QString::number(c.after.size()));
        EXPECT_EQ(f->grdDataGridFACTURAS()->DataSource(), &f->datFacturasPagadorRS());
    }
}

// An invoice whose receipt a remittance left half done marked (its record
// still open, its file never sent): deleting it asks once more, saying the
// bank charged nothing and what the deletion does to that remittance, No
// the default.
TEST_F(FacturasTest, DeletingAnInvoiceOfAHalfDoneRemittanceSaysItWasNeverCharged)
{
    // Both invoices have receipt state EM; anotaRemesaSinTerminar writes the half-done remittance
    // that the question names.
    harness.db().addRun({});
    harness.db().addInvoice({.number = "00001", .receiptState = "EM"});
    harness.db().addInvoice({.number = "00002", .receiptState = "EM"});
    testsupport::anotaRemesaSinTerminar(harness.db());
    const QString pregunta = QStringLiteral(
        "¡Atención! El recibo de esta factura lo ha marcado como emitido una remesa sin terminar: su fichero de remesa, "
        "\"C0001_REC20120405.PR1\", aún no tiene su nombre definitivo y no se ha enviado al banco: el banco no ha "
        "cargado su importe.\r"
        "Si elimina la factura, esa remesa ya no se completará: su fichero no se enviará al banco, los demás recibos "
        "que marcó volverán a estar pendientes de enviar al banco, y la próxima remesa cobrará lo que deban entonces; "
        "el recibo de esta factura no se cobrará.\r\r"
        "¿Desea eliminar la factura de todas maneras?");
    // The text preguntaReciboSinTerminar builds for a deletion must match the full wording, file
    // name included.
    EXPECT_EQ(invoices::Recibos::preguntaReciboSinTerminar(QStringLiteral("C0001_REC20120405.PR1"),
                                                          invoices::Recibos::CorreccionFactura::Eliminacion),
              pregunta);
    ASSERT_NE(open(), nullptr);
    lista().MoveFirst();
    const QString printed = platform::CStr(lista().value(QStringLiteral("NUMERO_FACTPAG")));
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") + printed +
                       QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // Exclamation box with No as the default; answering No keeps both invoices.
    harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    w->CmAccion()->setListIndex(5);
    w->CmdHacer()->click();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES"), 2);
}

// Invoices whose receipts have gone to the bank, collected ones too:
// deleting one, or all of the run, asks once more, No the default, saying
// how many.
TEST_F(FacturasTest, DeletingInvoicesWhoseReceiptsWentToTheBankAsksFirst)
{
    namespace R = billing::RecibosEnviados;
    // Receipt states CO, R1, PE and EM. Below, the first invoice alone counts 1 and all four count
    // 3, so PE is the only state not counted.
    harness.db().addRun({});
    harness.db().addInvoice({.number = "00001", .receiptState = "CO"});
    harness.db().addInvoice({.number = "00002", .receiptState = "R1"});
    harness.db().addInvoice({.number = "00003", .receiptState = "PE"});
    harness.db().addInvoice({.number = "00004", .receiptState = "EM"});
    ASSERT_NE(open(), nullptr);
    auto act = [this](int action) {
        w->CmAccion()->setListIndex(action);
        w->CmdHacer()->click();
    };

    lista().MoveFirst();
    const QString printed = platform::CStr(lista().value(QStringLiteral("NUMERO_FACTPAG")));
    harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ") + printed
                       + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // The first invoice, CO, counts 1; answering No keeps all four.
    harness.expect(R::pregunta(1, R::Operacion::EliminarFactura), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::No);
    act(5);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES"), 4);

    // Action 6 deletes the whole run's invoices. It asks, warns with the count 4, then asks about
    // the 3 sent receipts; answering No keeps all four.
    harness.expect(QStringLiteral("Esta acción elimina TODAS las Facturas de Pagador dependientes de esta "
                                  "Facturación...\r\r¿Desea continuar?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("\t¡Atención!\r\rSe van a eliminar 4 Facturas de Pagador..."),
                   mb::OKCancel + mb::Exclamation + mb::DefaultButton2, kTitle, mb::OK);
    harness.expect(R::pregunta(3, R::Operacion::EliminarFacturas), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::No);
    act(6);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES"), 4);
}


// New numbers for invoices whose receipts went to the bank (collected ones
// too) make the bank file name other invoices: renumbering (10) and the
// renumbering after a deletion (5) ask first with how many get a new
// number, No the default and nothing changed; a renumbering that changes no
// such number asks nothing.
TEST_F(FacturasTest, RenumberingInvoicesWhoseReceiptsWentToTheBankAsksWithTheCount)
{
    namespace R = billing::RecibosEnviados;
    harness.db().addRun({.numbering = 2, .userNumbering = 3});
    harness.db().addUser({.code = 10003});
    struct Row {
        int user;
        const char* number;
        const char* receipt;
    };
    // Receipt states CO, PE and EM, none marked for the next remittance.
    for (const Row& r : {Row{10001, "0009", "CO"}, Row{10002, "0004", "PE"}, Row{10003, "0007", "EM"}})
        harness.db().addInvoice({.document = "FAC", .number = "00040", .userNumber = r.number, .user = r.user,
                                 .receiptState = r.receipt, .nextRemittance = false});
    ASSERT_NE(open(), nullptr);
    auto act = [this](int action) {
        w->CmAccion()->setListIndex(action);
        w->CmdHacer()->click();
    };
    const QString renumber = kPreguntaRenumerar.arg(w->DCmTIPONUMFACTUSUS_FACT()->Text());
    const QStringList before = numeros(harness.db());

    // 10: all three get new numbers, two of them sent.
    for (int answer : {mb::No, mb::Yes}) {
        // Ordered by printed number, 0004 (PE), 0007 (EM) and 0009 (CO), renumbered from 1, all
        // three change and two of them were sent. No leaves the numbers as before; Yes gives 0001
        // to 0003.
        harness.expect(renumber, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(R::pregunta(2, R::Operacion::Renumerar), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                       kTitle, answer);
        if (answer == mb::Yes)
            harness.expect(QStringLiteral("La Renumeración de facturaras ha sido completada."), mb::Information, kTitle,
                           mb::OK);
        act(10);
        EXPECT_EQ(numeros(harness.db()),
                  answer == mb::Yes ? QStringList({"U0001:10002", "U0002:10003", "U0003:10001"}) : before);
    }
    // Again: every number stays, nothing to ask.
    harness.expect(renumber, mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
    // A second renumbering changes no number, so only the confirmation and the success box appear.
    harness.expect(QStringLiteral("La Renumeración de facturaras ha sido completada."), mb::Information, kTitle, mb::OK);
    act(10);

    // 5 on the pending first invoice: the two sent ones close the gap.
    const QStringList renumbered = numeros(harness.db());
    for (int answer : {mb::No, mb::Yes}) {
        // Deleting the first invoice, 10002's pending 0001, moves 0002 and 0003 (EM and CO) to
        // 0001 and 0002: two sent numbers change.
        lista().MoveFirst();
        harness.expect(QStringLiteral("Esta acción eliminará la factura seleccionada (Nº Fact.: ")
                           + platform::CStr(lista().value(QStringLiteral("NUMERO_FACTPAG")))
                           + QStringLiteral(")\ry renumerá el resto de facturas si fuera necesario.\r\r\t¿Desea continuar?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(R::pregunta(2, R::Operacion::EliminarYRenumerar),
                       mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, answer);
        if (answer == mb::Yes)
            harness.expect(QStringLiteral("La factura ha sido eliminada.\rSe han renumerado las facturaras restantes."),
                           mb::Information, kTitle, mb::OK);
        act(5);
        EXPECT_EQ(numeros(harness.db()),
                  answer == mb::Yes ? QStringList({"U0001:10003", "U0002:10001"}) : renumbered);
    }
}


// --- As a user would ---------------------------------------------------------------------

TEST_F(FacturasTest, OnAGeneratedRunAnInvoiceIsAddedAnotherDeletedAndTheNumbersFollow)
{
    auto& db = harness.db();
    // Contract numbering 2 with per-user kind 3; three users have a concept each, and DURO, with
    // payment form EF, has none.
    db.addContract({.numbering = 2, .userNumbering = 3});
    db.addConcept({});
    db.addUser({.code = 1, .surname1 = "CANO"});
    db.addUser({.code = 2, .surname1 = "ABAD"});
    db.addUser({.code = 3, .surname1 = "BRAVO"});
    db.addUser({.code = 4, .surname1 = "DURO", .paymentForm = "EF"});
    for (int user : {1, 2, 3})
        db.addUserConcept({.user = user});
    // The numbering dialog is replaced by a callback that sets the requested year and number and
    // 00040 in Globales; it is cleared once the generation is done.
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("00040");
    });
    // The generation asks whether to show the summary and whether to edit the run; both are
    // answered No.
    harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
    harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo | mb::Question, kTitle, mb::No);
    std::int16_t year = 2012;
    std::uint8_t month = 1;
    // Monthly generation for January 2012.
    ASSERT_TRUE(billing::GeneraFacturacion(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("MENSUAL"),
                                           year, month));
    billing::setDialogoNumeracion({});
    ASSERT_NE(open(), nullptr);
    w->SSTab1()->setTab(1);
    EXPECT_EQ(w->txtNumFacts()->Text(), "3");
    // Three invoices with 16,50 of subtotal, listed as ABAD, BRAVO, CANO.
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "16,50 €");
    EXPECT_EQ(columna("USUARIO"), QStringList({"ABAD GIL, LUCÍA", "BRAVO GIL, LUCÍA", "CANO GIL, LUCÍA"}));

    // The user DURO gets an invoice with no lines yet.
    SelectorUsuariosFalso::respuestas = {4};
    harness.expect(kSeleccione, mb::Information, kTitle, mb::OK);
    harness.expect(kCreada, mb::Information, kTitle, mb::OK);
    // DURO's invoice has no lines, so the subtotal stays 16,50. It takes per-user number 0004 and
    // becomes the current row.
    ASSERT_TRUE(w->AñadeFacturaPagador());
    EXPECT_EQ(w->txtNumFacts()->Text(), "4");
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "16,50 €");
    EXPECT_EQ(platform::CStr(lista().value(QStringLiteral("COD_USU"))), "4");
    EXPECT_EQ(platform::CStr(lista().value(QStringLiteral("NUMFACTUSU_FACTPAG"))), "0004");
    // The invoice window opened by the add is closed before going on.
    if (QWidget* f = platform::findForm(QStringLiteral("frmFACTURASPAGADOR")))
        platform::unloadForm(f);

    // ABAD's invoice goes; the others close the gap.
    lista().MoveFirst();
    lista().Find(QStringLiteral("COD_USU = 2"));
    ASSERT_FALSE(lista().isEOF());
    // The lowest number, 0001, is read before ABAD's invoice is deleted.
    const int minimo = w->NumeroDeFacturasPagMinimo();
    ASSERT_TRUE(w->EliminaFacturaActual());
    ASSERT_TRUE(w->RenumeraFacturas(false, minimo, QStringLiteral("NUMERO_FACTPAG ASC")));
    // After ControlFacturas, the count is 3 and the subtotal 11,00, so ABAD's invoice was 16,50 −
    // 11,00 = 5,50.
    w->ControlFacturas();
    EXPECT_EQ(w->txtNumFacts()->Text(), "3");
    EXPECT_EQ(w->txtSUBTOTAL()->Text(), "11,00 €");
    // BRAVO, CANO and DURO close the gap as 0001, 0002, 0003; two lines remain, since DURO's
    // invoice has none.
    EXPECT_EQ(columna("NUMFACTUSU_FACTPAG"), QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(columna("COD_USU"), QStringList({"3", "1", "4"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES"), 2);
    // The picture must be saved, which gives a non-empty result.
    EXPECT_FALSE(harness.picture("frmFACTURACION-facturas-usuarios.png").isEmpty());
}

} // namespace

#include "frmFACTURACIONFacturasTest.moc"
