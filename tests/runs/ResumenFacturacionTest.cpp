// The two yearly billing summaries on a fixture with runs of a contract in
// March and May, another contract's run and the same contract's run of
// another year in April: the crosstab rows, the chart, the windows that do
// not open, and printing.

#include "runs/ResumenFacturacionReglas.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "platform/report/Printing.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>
#include <functional>
#include <iostream>

namespace R = runs::ResumenFacturacion;
namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

// This caption appears on every message box the summary windows show.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kCannotOpen = QStringLiteral("No es posible abrir el formulario en este momento.");
// The no-data message is the cannot-open text, then two carriage returns, then the reason; the
// tests match it whole.
const QString kNoData = kCannotOpen + QStringLiteral("\r\rNo existe ningún conjunto de datos para el resumen de "
                                                     "facturación.");
// One invoice line: 5.5 × 20 = 110 plus 7 % VAT.
constexpr double kInvoice = 117.7;

// Runs of C0001 in March (one "EM" invoice) and May 2012 (one "EM", one
// "CO"); C0002 in April 2012 and C0001 in April 2011 bill too.
void addRuns(testsupport::DatabaseFixture& db)
{
    // The first contract takes the fixture's defaults; the tests open it as C0001 with object
    // COMEDOR ESCOLAR.
    db.addContract({});
    db.addContract({.code = QStringLiteral("C0002"), .object = QStringLiteral("AYUDA A DOMICILIO")});
    struct Invoice {
        const char* contract;
        const char* year;
        const char* run;
        int periodYear;
        int month;
        const char* number;
        const char* state;
    };
    // Each entry is one invoice. Both May invoices sit in run 0002. C0002's run and the 2011 run
    // reuse the number 0001 for another contract or another year.
    const std::vector<Invoice> invoices = {
        {"C0001", "12", "0001", 2012, 3, "00001", "EM"}, {"C0001", "12", "0002", 2012, 5, "00002", "EM"},
        {"C0001", "12", "0002", 2012, 5, "00003", "CO"}, {"C0002", "12", "0001", 2012, 4, "00001", "EM"},
        {"C0001", "11", "0001", 2011, 4, "00001", "EM"},
    };
    for (const Invoice& i : invoices) {
        const QString contract = QString::fromLatin1(i.contract);
        const QString year = QString::fromLatin1(i.year);
        const QString run = QString::fromLatin1(i.run);
        // A run is added only the first time its contract, year and number appear, so the second
        // May invoice joins run 0002 instead of adding it again.
        if (db.scalar("SELECT COUNT(*) FROM FACTURACION WHERE COD_CTO = ?1 AND ANYO_FACT = ?2 AND NUM_FACT = ?3",
                      {contract, year, run}) == Variant(0)) {
            // Each run covers its calendar month and is issued on the first of the next month:
            // March 2012 gives start 2012-03-01, end 2012-03-31 and issued 2012-04-01.
            const QDate start(i.periodYear, i.month, 1);
            db.addRun({.contract = contract,
                       .year = year,
                       .number = run,
                       .periodYear = i.periodYear,
                       .month = i.month,
                       .start = start.toString(Qt::ISODate),
                       .end = start.addMonths(1).addDays(-1).toString(Qt::ISODate),
                       .issued = start.addMonths(1).toString(Qt::ISODate)});
        }
        db.addInvoice({.contract = contract,
                       .year = year,
                       .number = QString::fromLatin1(i.number),
                       .run = run,
                       .state = QString::fromLatin1(i.state)});
        db.addInvoiceLine({.contract = contract, .year = year, .number = QString::fromLatin1(i.number)});
    }
}

// A null or empty cell becomes -1, so a month or state without invoices can be told apart from a
// real zero; any other value goes through CDbl.
double amount(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? -1 : platform::CDbl(value);
}

// Printing into PDF files, or refusing.
class PdfPrinters : public platform::report::PrinterService {
public:
    explicit PdfPrinters(QString folder) : folder_(std::move(folder)) {}
    // Runs once per print job. The job is counted and the button's visibility recorded before any
    // refusal, so a refused job still counts and buttonsShown reflects the window as printing
    // began.
    std::unique_ptr<QPagedPaintDevice> begin(platform::report::PrintJob& job) override
    {
        ++jobs;
        buttonsShown = buttons && buttons->isVisible();
        if (refuse)
            throw platform::VbError(platform::vberr::PrinterError);
        if (onPrint)
            onPrint(job);
        // Each job writes its own file in the folder, named by the running count: resumen1.pdf,
        // resumen2.pdf and so on.
        lastFile = QDir(folder_).filePath(QStringLiteral("resumen%1.pdf").arg(jobs));
        return std::make_unique<QPdfWriter>(lastFile);
    }
    // Called as the window's picture goes to the printer.
    std::function<void(platform::report::PrintJob&)> onPrint;
    // When true, begin throws the printer error instead of returning a device.
    bool refuse = false;
    int jobs = 0;
    QString lastFile;
    // The window's print button, watched so a test can see whether it was hidden during printing;
    // null means no button is watched.
    QPushButton* buttons = nullptr;
    // Starts true, so a test sees false only if begin ran while the button was hidden.
    bool buttonsShown = true;

private:
    // The folder that receives the PDF files.
    QString folder_;
};

class ResumenFacturacionTest : public ::testing::Test {
public:
    // Each test starts with the runs from addRuns and both summary windows registered with the
    // harness.
    void SetUp() override
    {
        addRuns(harness.db());
        harness.registerWindow<runs::frmFACTURACION_RESUMEN>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN_ESTADOS>();
    }
    template <class W>
    W* open(const char* year, const char* contract = "C0001", const char* company = "E01")
    {
        // The callback fills in the window's company, contract and year before the harness loads
        // it; by default they are C0001 of E01.
        return harness.open<W>(W::formName(), [&](W& w) {
            w.CodEmpresa = QString::fromLatin1(company);
            w.CodContrato = QString::fromLatin1(contract);
            w.AnyoPeriodo = QString::fromLatin1(year);
        });
    }

    WindowHarness harness;
};

TEST_F(ResumenFacturacionTest, TheMonthlyRowAndTheChartOfTheContractsYear)
{
    // Opens the monthly summary of C0001 for 2012.
    auto* w = open<runs::frmFACTURACION_RESUMEN>("2012");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Resumen Anual de Facturación"));
    EXPECT_EQ(w->txtOBJ_CTO()->Text(), QStringLiteral("COMEDOR ESCOLAR"));
    EXPECT_EQ(w->txtCOD_CTO()->Text(), QStringLiteral("C0001"));
    auto rs = w->grdDataGridRESUMEN()->Recordset();
    ASSERT_TRUE(rs);
    // The crosstab holds a single row for the contract's year.
    ASSERT_EQ(rs->RecordCount(), 1);
    for (const QString& month : R::meses()) {
        SCOPED_TRACE(month.toStdString());
        // Only March and May billed, March with one invoice and May with two; every other month is
        // null, which amount reads as -1.
        const double expected = month == QLatin1String("MAR") ? kInvoice
                                : month == QLatin1String("MAY") ? 2 * kInvoice
                                                                 : -1;
        EXPECT_NEAR(amount(rs->value(month)), expected, 1e-9);
    }
    // The year's total adds the three 2012 invoices, 3 × 117.7 = 353.1, and leaves out the April
    // invoices of C0002 and of 2011.
    EXPECT_NEAR(amount(rs->value(QStringLiteral("SumaDeTOTAL1"))), 3 * kInvoice, 1e-9);

    platform::controls::DataGrid& grid = *w->grdDataGridRESUMEN();
    QStringList shown;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        if (grid.Columns(i).Visible())
            shown << grid.Columns(i).Caption();
    }
    // Only the twelve month columns and TOTAL are visible; any other recordset column stays
    // hidden.
    EXPECT_EQ(shown, R::meses() + QStringList{"TOTAL"});
    EXPECT_EQ(grid.Columns(QStringLiteral("MAR")).NumberFormat(), QStringLiteral("#,##0.00 €"));
    // The currency format uses a decimal comma, so 117.7 shows as 117,70 €.
    EXPECT_EQ(grid.Columns(QStringLiteral("MAR")).Text(), QStringLiteral("117,70 €"));

    // Twelve months, all 0 but March and May, though C0002 and 2011 billed April.
    QChart* chart = w->Grafico()->chart();
    // The chart has one bar series holding one set of twelve values, one per month category.
    ASSERT_EQ(chart->series().size(), 1);
    auto* series = qobject_cast<QBarSeries*>(chart->series().first());
    ASSERT_TRUE(series);
    ASSERT_EQ(series->barSets().size(), 1);
    QBarSet* set = series->barSets().first();
    EXPECT_EQ(set->label(), QStringLiteral("IMPORTE TOTAL"));
    ASSERT_EQ(set->count(), 12);
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).first());
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->categories(), R::meses());
    // Index 2 is March and index 4 is May; every other month, April included, is 0.
    for (int m = 0; m < 12; ++m)
        EXPECT_NEAR(set->at(m), m == 2 ? kInvoice : m == 4 ? 2 * kInvoice : 0, 1e-9) << m;

    // Saves a picture of the window into the harness's pictures folder.
    harness.picture(QStringLiteral("resumen-facturacion.png"));
}

TEST_F(ResumenFacturacionTest, TheChartQueryKeepsEveryMonthOfOtherContractsAndYears)
{
    auto& cn = harness.db().connection();
    // For C0002 only April, index 3, has an amount, yet the categories are still the twelve of
    // R::meses().
    const R::Grafico other = R::cargaGrafico(cn, QStringLiteral("E01"), QStringLiteral("C0002"), QStringLiteral("2012"));
    EXPECT_EQ(other.categorias, R::meses());
    for (int m = 0; m < 12; ++m)
        EXPECT_NEAR(other.importes[m], m == 3 ? kInvoice : 0, 1e-9) << m;
    // A year without runs still gives twelve categories, each at zero.
    const R::Grafico none = R::cargaGrafico(cn, QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("2013"));
    EXPECT_EQ(none.categorias.size(), 12);
    for (double v : none.importes)
        EXPECT_EQ(v, 0);
    // A quote in a code stays inside its text.
    EXPECT_EQ(R::filtro(QStringLiteral("E'1"), QStringLiteral("C0001"), QStringLiteral("2012"), R::kClausulaAnyoMeses),
              QStringLiteral("COD_EMPRESA = 'E''1' AND COD_CTO = 'C0001' AND AÑOP_FACT = 2012"));
    // The by-state clause differs from the monthly one only in having no space before the equals
    // sign.
    EXPECT_EQ(R::filtro(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("2012"),
                        R::kClausulaAnyoEstados),
              QStringLiteral("COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND AÑOP_FACT= 2012"));
    // A company code containing a quote, doubled inside the filter, still yields a query that
    // runs.
    EXPECT_NO_THROW(R::cargaGrafico(cn, QStringLiteral("E'1"), QStringLiteral("C0001"), QStringLiteral("2012")));
}

TEST_F(ResumenFacturacionTest, TheByStateRowsOfTheYearsRuns)
{
    // Opens the by-state summary of C0001 for 2012.
    auto* w = open<runs::frmFACTURACION_RESUMEN_ESTADOS>("2012");
    ASSERT_TRUE(w);
    auto rs = w->grdDataGridRESUMEN()->Recordset();
    ASSERT_TRUE(rs);
    // There is one row per 2012 run of the contract; the 2011 run 0001 has the same number but is
    // left out.
    ASSERT_EQ(rs->RecordCount(), 2);
    struct Row {
        const char* run;
        double total, pending, issued, presented, collected, overdue;
    };
    // Run 0001 holds March's EM invoice. Run 0002 holds May's EM and CO invoices, so its total of
    // 235.4 splits into 117.7 under Emitida and 117.7 under Cobrada. -1 marks a null state column.
    const Row expected[] = {{"0001", kInvoice, -1, kInvoice, -1, -1, -1},
                            {"0002", 2 * kInvoice, -1, kInvoice, -1, kInvoice, -1}};
    // The rows are checked in order, 0001 first and then 0002.
    rs->MoveFirst();
    for (const Row& row : expected) {
        SCOPED_TRACE(row.run);
        EXPECT_EQ(platform::CStr(rs->value(QStringLiteral("NUM_FACT"))), QString::fromLatin1(row.run));
        EXPECT_NEAR(amount(rs->value(QStringLiteral("TOTAL"))), row.total, 1e-9);
        EXPECT_NEAR(amount(rs->value(QStringLiteral("PENDIENTE"))), row.pending, 1e-9);
        EXPECT_NEAR(amount(rs->value(QStringLiteral("EMITIDA"))), row.issued, 1e-9);
        EXPECT_NEAR(amount(rs->value(QStringLiteral("PRESENTADA"))), row.presented, 1e-9);
        EXPECT_NEAR(amount(rs->value(QStringLiteral("COBRADA"))), row.collected, 1e-9);
        EXPECT_NEAR(amount(rs->value(QStringLiteral("VENCIDA"))), row.overdue, 1e-9);
        rs->MoveNext();
    }
    platform::controls::DataGrid& grid = *w->grdDataGridRESUMEN();
    QStringList shown;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        if (grid.Columns(i).Visible())
            shown << grid.Columns(i).Caption();
    }
    // These are the visible captions in order; the state columns follow TOTAL.
    EXPECT_EQ(shown, QStringList({"Descripción", "Período", "TOTAL", "Pendiente", "Emitida", "Presentada", "Cobrada",
                                  "Vencida"}));
    rs->MoveFirst();
    // Returns to the first row so the picture always shows the same row.
    harness.picture(QStringLiteral("resumen-facturacion-estados.png"));
}

TEST_F(ResumenFacturacionTest, WithoutRowsOrWithoutContractTheWindowDoesNotOpen)
{
    // Each case is one way of opening the windows: a message means the window must refuse with it,
    // and an empty message means it opens.
    struct Case {
        const char* name;
        const char* year;
        const char* company;
        const char* contract;
        bool workingState; // the working state's company and contract kept
        QString message;   // empty: opens
    };
    // The two no-data cases keep the working company and contract but find no runs. The last two
    // pass no codes from the opener and differ only in whether the working state has them.
    const std::vector<Case> cases = {
        {"a year without runs", "2013", "E01", "C0001", true, kNoData},
        {"another contract without runs", "2012", "E01", "C0009", true, kNoData},
        {"none from the opener: the working state's", "2012", "", "", true, QString()},
        {"no company or contract anywhere", "2012", "", "", false, kCannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the working state lasts beyond this case, so the case that clears it comes
        // last.
        if (!c.workingState) {
            app::Globales::EMPRESA.clear();
            app::Globales::CONTRATO.clear();
        }
        // Each case is tried on both summary windows.
        for (bool byState : {false, true}) {
            // The expected box is queued before opening because the window shows it while loading;
            // it is answered OK.
            if (!c.message.isEmpty())
                harness.expect(c.message, mb::OKOnly | mb::Exclamation, kTitle, mb::OK);
            QWidget* w = byState ? static_cast<QWidget*>(open<runs::frmFACTURACION_RESUMEN_ESTADOS>(
                                       c.year, c.contract, c.company))
                                 : static_cast<QWidget*>(
                                       open<runs::frmFACTURACION_RESUMEN>(c.year, c.contract, c.company));
            // A window comes back exactly when no message is expected.
            EXPECT_EQ(w != nullptr, c.message.isEmpty());
            if (w)
                platform::unloadForm(w);
            // Whether the window refused or opened and was unloaded, no summary window stays
            // loaded for the next attempt.
            EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURACION_RESUMEN")));
            EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURACION_RESUMEN_ESTADOS")));
        }
    }
}

TEST_F(ResumenFacturacionTest, PrintingHidesTheButtonsAndShowsThemAgainAfterAnError)
{
    QTemporaryDir folder;
    // The PDF service replaces the current printer service; the previous one is kept to put back
    // at the end.
    auto printers = std::make_shared<PdfPrinters>(folder.path());
    auto previous = platform::report::setPrinterService(printers);
    auto* w = open<runs::frmFACTURACION_RESUMEN>("2012");
    ASSERT_TRUE(w);
    // The print button is watched to learn whether it was hidden when the job began.
    printers->buttons = w->cmdImprimir();

    harness.click(QStringLiteral("cmdImprimir"));
    EXPECT_EQ(printers->jobs, 1);
    // False means the button was hidden at the moment printing started.
    EXPECT_FALSE(printers->buttonsShown);
    EXPECT_GT(QFile(printers->lastFile).size(), 0);
    std::cout << "Printed: " << printers->lastFile.toStdString() << std::endl;
    // A copy of the PDF goes to the pictures folder; any older copy is removed first because
    // QFile::copy does not overwrite.
    const QString copy = QDir(WindowHarness::picturesFolder()).filePath("resumen-facturacion.pdf");
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(printers->lastFile, copy));

    // From here on, the service throws the printer error as the job starts.
    printers->refuse = true;
    // The window reports the error's number and description in a critical box, separated by two
    // carriage returns.
    harness.expect(QStringLiteral("482\r\r") + platform::VbError(platform::vberr::PrinterError).description(),
                   mb::OKOnly | mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdImprimir"));
    // begin still counted the refused job.
    EXPECT_EQ(printers->jobs, 2);
    // After the error, both buttons are shown again.
    EXPECT_TRUE(w->cmdImprimir()->isVisible());
    EXPECT_TRUE(w->cmdClose()->isVisible());
    platform::report::setPrinterService(previous);
}

TEST_F(ResumenFacturacionTest, NoAmountIsCutInEitherSummary)
{
    // March's invoice of C0001 bills 117.700,00 €, wider than a month's column.
    harness.db().execute("UPDATE FACTURAS_PAGADORES_DETALLES SET NUNID_FACTPAGDET = 20000 "
                         "WHERE COD_CTO = 'C0001' AND ANYO_FACTPAG = '12' AND NUMFACT_FACTPAG = '00001'");
    // For every visible column, the current row's text plus the margin on each side must fit
    // within the column's width.
    const auto check = [](platform::controls::DataGrid& grid) {
        // The margin on each side is the style's focus-frame margin plus one pixel.
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        int wide = 0;
        for (int c = 0; c < grid.Columns().Count(); ++c) {
            auto& column = grid.Columns().Item(c);
            if (!column.Visible())
                continue;
            const QString text = column.Text();
            SCOPED_TRACE(column.Caption().toStdString() + ": " + text.toStdString());
            EXPECT_LE(grid.fontMetrics().horizontalAdvance(text) + 2 * margin + 1, grid.columnWidth(c));
            // Counts the cells showing 117.700,00 €, which proves the widened amount was checked.
            // In the monthly grid this is March, since TOTAL shows 117.935,40 €; in the by-state
            // grid it is run 0001's TOTAL and Emitida.
            if (text.startsWith(QStringLiteral("117.700")))
                ++wide;
        }
        EXPECT_GE(wide, 1);
    };
    auto* monthly = open<runs::frmFACTURACION_RESUMEN>("2012");
    ASSERT_TRUE(monthly);
    // Column texts come from the current row, so the first row is made current.
    monthly->grdDataGridRESUMEN()->Recordset()->MoveFirst();
    check(*monthly->grdDataGridRESUMEN());
    platform::unloadForm(monthly);

    auto* states = open<runs::frmFACTURACION_RESUMEN_ESTADOS>("2012");
    ASSERT_TRUE(states);
    states->grdDataGridRESUMEN()->Recordset()->MoveFirst();
    check(*states->grdDataGridRESUMEN());
    platform::unloadForm(states);
}

TEST_F(ResumenFacturacionTest, WithoutAPrinterImprimirOffersAPdfFileInThePrintDialog)
{
    // The test needs a machine with no printers, where the print dialog offers a file instead.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // HOME points at a temporary folder so the offered PDF is written there.
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    auto* w = open<runs::frmFACTURACION_RESUMEN>("2012");
    ASSERT_TRUE(w);

    // The user accepts the file the dialog offers.
    QString offered;
    // The click blocks while the print dialog is modal. This timer fires inside that modal loop
    // every 20 ms, reads the file name the dialog proposes and accepts it.
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            offered = dialog->printer()->outputFileName();
            dialog->accept();
        }
    });
    user.start();
    harness.click(QStringLiteral("cmdImprimir"));
    user.stop();
    // HOME is restored as soon as the dialog is done, before the checks.
    qputenv("HOME", previousHome);

    // The offered file is named after the summary's title, as a PDF in the home folder.
    const QString pdf = QDir(home.path()).filePath(QStringLiteral("Resumen Anual de Facturación.pdf"));
    EXPECT_EQ(offered, pdf);
    EXPECT_GT(QFile(pdf).size(), 0);
    // The print button is shown again after printing to the file.
    EXPECT_TRUE(w->cmdImprimir()->isVisible());
}

} // namespace

// A contract that bills the largest amount a bank file can charge every
// month of 2012, and credits it in May: each window printed through its
// button, with what it painted read at the moment its picture was taken.
class ResumenImpresoTest : public ::testing::Test {
public:
    // Builds twelve monthly 2012 runs with one invoice each, numbers zero-padded: m = 7 gives run
    // 0007 and invoice 00007.
    ResumenImpresoTest()
    {
        harness.registerWindow<runs::frmFACTURACION_RESUMEN>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN_ESTADOS>();
        auto& db = harness.db();
        db.addContract({});
        // states[m % 5] rotates the invoice states: January EM, April VE, May PE, December PR.
        const char* states[] = {"PE", "EM", "PR", "CO", "VE"};
        for (int m = 1; m <= 12; ++m) {
            const QString run = QStringLiteral("%1").arg(m, 4, 10, QLatin1Char('0'));
            const QString number = QStringLiteral("%1").arg(m, 5, 10, QLatin1Char('0'));
            const QDate start(2012, m, 1);
            db.addRun({.number = run,
                       .month = m,
                       .start = start.toString(Qt::ISODate),
                       .end = start.addMonths(1).addDays(-1).toString(Qt::ISODate),
                       .issued = start.addMonths(1).toString(Qt::ISODate),
                       .vatRate = 0});
            db.addInvoice({.number = number, .run = run, .state = QString::fromLatin1(states[m % 5]), .vatRate = 0});
            // With VAT at zero on the run, the invoice and the line, each invoice totals exactly
            // its line's price. May's price is negated, so the year totals 11 × 99999999.99 −
            // 99999999.99 = 999999999.90.
            db.addInvoiceLine(
                {.number = number, .unitPrice = m == 5 ? -99999999.99 : 99999999.99, .units = 1, .vatRate = 0});
        }
    }

    // Records what the screen showed when the print job started: the painted texts, the window
    // size in pixels, its dpi and the job's page orientation.
    struct Printed {
        std::vector<testsupport::PaintedText> texts;
        QSize window;
        double dpi = 96;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };

    template <class W>
    W* open()
    {
        // Every test here opens C0001 of E01 for 2012.
        return harness.open<W>(W::formName(), [](W& w) {
            w.CodEmpresa = QStringLiteral("E01");
            w.CodContrato = QStringLiteral("C0001");
            w.AnyoPeriodo = QStringLiteral("2012");
        });
    }

    // Prints the window through its button.
    template <class W>
    Printed print()
    {
        // Opens the window, prints it, checks it and unloads it; if the window does not open, a
        // failure is added and an empty Printed is returned.
        auto* w = open<W>();
        if (!w) {
            ADD_FAILURE() << "not opened";
            return {};
        }
        const QSize before = w->size();
        QTemporaryDir folder;
        auto printers = std::make_shared<PdfPrinters>(folder.path());
        Printed printed;
        // The capture runs inside begin, while the window is laid out for printing, and a picture
        // of that state is saved as the form name plus -impreso.png.
        printers->onPrint = [&](platform::report::PrintJob& job) {
            printed = {testsupport::paintedTexts(*w), w->size(), double(w->logicalDpiX()), job.orientation};
            const QString picture = W::formName().toLower() + QStringLiteral("-impreso.png");
            w->grab().save(QDir(WindowHarness::picturesFolder()).filePath(picture));
        };
        auto previous = platform::report::setPrinterService(printers);
        harness.click(QStringLiteral("cmdImprimir"));
        // The previous printer service is restored before the checks.
        platform::report::setPrinterService(previous);
        EXPECT_EQ(printers->jobs, 1);
        // Printing leaves the window at its original size and shows the print button again.
        EXPECT_EQ(w->size(), before);
        EXPECT_TRUE(w->cmdImprimir()->isVisible());
        platform::unloadForm(w);
        return printed;
    }

    WindowHarness harness;
};

// How many times each text was painted whole.
QMap<QString, int> counted(const std::vector<testsupport::PaintedText>& texts)
{
    // Each painted occurrence counts once; only exact whole strings match.
    QMap<QString, int> count;
    for (const auto& t : texts)
        ++count[t.text];
    return count;
}

// The smallest of the texts' sizes on paper, in points: the window's
// picture at its size on the screen on an A4 page with 1 cm margins, shrunk
// to fit.
double smallestOnPaper(const ResumenImpresoTest::Printed& printed, const QStringList& texts)
{
    // A4 is 210 × 297 mm; for a landscape job the sides are swapped.
    QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    if (printed.orientation == QPageLayout::Landscape)
        page.transpose();
    // Converts pixels to millimetres: 1000 px at 96 dpi is about 264.6 mm.
    const QSizeF picture = QSizeF(printed.window) * 25.4 / printed.dpi;
    // The picture shrinks to fit the page less 20 mm in each direction and is never enlarged. A
    // 1000 × 700 px window at 96 dpi in portrait gives min(1, 190/264.6, 277/185.2) ≈ 0.718, so 9
    // pt text prints at about 6.5 pt.
    const double scale =
        std::min({1.0, (page.width() - 20) / picture.width(), (page.height() - 20) / picture.height()});
    // Stays at 1e9 when none of the listed texts was painted.
    double smallest = 1e9;
    for (const auto& t : printed.texts)
        if (texts.contains(t.text))
            smallest = std::min(smallest, QFontInfo(t.font).pointSizeF() * scale);
    return smallest;
}

TEST_F(ResumenImpresoTest, EveryMonthAndTheTotalPrintWholeWithTheirSigns)
{
    const Printed printed = print<runs::frmFACTURACION_RESUMEN>();
    const QString largest = QStringLiteral("99.999.999,99 €");
    const QString credit = QStringLiteral("-99.999.999,99 €");
    const QString year = QStringLiteral("999.999.999,90 €");
    const QMap<QString, int> count = counted(printed.texts);
    // Eleven months show the largest amount, May shows the credit, and TOTAL shows the year's sum.
    EXPECT_EQ(count.value(largest), 11);
    EXPECT_EQ(count.value(credit), 1);
    EXPECT_EQ(count.value(year), 1);
    EXPECT_EQ(count.value(QStringLiteral("DIC")), 2); // the grid's column and the chart's
    // paintedFigureFaults checks the painted texts against the window's rectangle; its findings
    // are reported below.
    const QStringList faults = testsupport::paintedFigureFaults(printed.texts, QRectF(QPointF(), printed.window));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The printed amounts must still be at least 6 pt after shrinking.
    EXPECT_GE(smallestOnPaper(printed, {largest, credit, year}), 6.0);
}

TEST_F(ResumenImpresoTest, EveryRunsRowPrintsWholeWithItsTotalAndState)
{
    const Printed printed = print<runs::frmFACTURACION_RESUMEN_ESTADOS>();
    const QString largest = QStringLiteral("99.999.999,99 €");
    const QString credit = QStringLiteral("-99.999.999,99 €");
    const QMap<QString, int> count = counted(printed.texts);
    // Each run's total and the same under its invoice's state.
    EXPECT_EQ(count.value(largest), 22);
    // May's run shows the credit twice, once in TOTAL and once under its state.
    EXPECT_EQ(count.value(credit), 2);
    // Periods print as the month's name followed by the year.
    for (const char* month : {"ENERO", "MAYO", "NOVIEMBRE", "DICIEMBRE"})
        EXPECT_EQ(count.value(QString::fromLatin1(month) + QStringLiteral("/2012")), 1) << month;
    // Vencida is painted once, as its column's caption.
    EXPECT_EQ(count.value(QStringLiteral("Vencida")), 1);
    const QStringList faults = testsupport::paintedFigureFaults(printed.texts, QRectF(QPointF(), printed.window));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_GE(smallestOnPaper(printed, {largest, credit}), 6.0);
}

TEST_F(ResumenImpresoTest, AMonthThatCreditedShowsItsBarBelowZero)
{
    auto* w = open<runs::frmFACTURACION_RESUMEN>();
    ASSERT_TRUE(w);
    auto* values = qobject_cast<QValueAxis*>(w->Grafico()->chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(values);
    // The vertical axis extends past both the credit and the largest monthly amount, so May's bar
    // hangs below zero.
    EXPECT_LT(values->min(), -99999999.99);
    EXPECT_GT(values->max(), 99999999.99);
}
