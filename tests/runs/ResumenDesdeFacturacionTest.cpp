// The two yearly summaries opened from a run by the run window's actions 1
// and 2, as a clerk chooses them, on a contract billed in four years (13
// runs, March billed each year) while another contract is the working one:
// each window shows the run's company, contract and year only, its chart
// included.

#include "runs/ResumenFacturacionReglas.h"
#include "runs/VentanaResumen.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "platform/db/Connection.h"
#include "tests/support/ModalScript.h"
#include "tests/support/StatementLog.h"
#include "tests/support/WindowHarness.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPushButton>
#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

namespace R = runs::ResumenFacturacion;
using platform::Variant;
using runs::frmFACTURACION;

// The contract whose run 12/0001 the run window opens and whose 2012 figures the summaries must
// show.
const QString kSummed = QStringLiteral("C0001");
// The working contract held in app::Globales::CONTRATO; it also bills in 2012, so a summary that
// filtered by the global contract instead of the run's would show its figures.
const QString kWorking = QStringLiteral("C0002");

// One invoice of one line per run; the price tells the year apart.
struct Billed {
    int year;
    int month;
    double price; // 1 unit at 7 % added
};

// C0001: 2009-2011 in March, June and September; 2012 in January (run
// 12/0001), March, June and September. C0002, the working contract, bills
// January and March 2012 too.
const std::vector<Billed> kRuns = {
    {2009, 3, 100}, {2009, 6, 100}, {2009, 9, 100}, {2010, 3, 200}, {2010, 6, 200}, {2010, 9, 200}, {2011, 3, 300},
    {2011, 6, 300}, {2011, 9, 300}, {2012, 1, 1000}, {2012, 3, 2000}, {2012, 6, 3000}, {2012, 9, 4000},
};

// Runs are numbered from 1 within each year, and each run gets one invoice of the same number with
// one line. For example, {2012, 3, 2000} is the second 2012 entry, so it becomes year "12", run
// "0002" and invoice "00002", starting 2012-03-01, ending 2012-03-31 and issued 2012-04-01.
void addRuns(testsupport::DatabaseFixture& db, const QString& contract, const std::vector<Billed>& runs)
{
    // operator[] starts a year's count at 0, so the first run of each year gets number 1.
    std::map<int, int> numberInYear;
    for (const Billed& r : runs) {
        // Two-digit year: 2009 becomes "09".
        const QString year = QString::number(r.year % 100).rightJustified(2, u'0');
        const int n = ++numberInYear[r.year];
        const QString number = QString::number(n).rightJustified(4, u'0');
        const QString invoice = QString::number(n).rightJustified(5, u'0');
        const QDate start(r.year, r.month, 1);
        db.addRun({.contract = contract,
                   .year = year,
                   .number = number,
                   .periodYear = r.year,
                   .month = r.month,
                   .start = start.toString(Qt::ISODate),
                   .end = start.addMonths(1).addDays(-1).toString(Qt::ISODate),
                   .issued = start.addMonths(1).toString(Qt::ISODate)});
        db.addInvoice({.contract = contract, .year = year, .number = invoice, .run = number});
        db.addInvoiceLine({.contract = contract, .year = year, .number = invoice, .unitPrice = r.price, .units = 1});
    }
}

// A month with no billing comes back null or empty and counts as 0, so it can be compared with
// billed2012's 0.
double amount(const Variant& value) { return value.isNull() || value.isEmpty() ? 0 : platform::CDbl(value); }

class ResumenDesdeFacturacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addContract({.code = kSummed});
        db.addContract({.code = kWorking, .object = QStringLiteral("AYUDA A DOMICILIO")});
        addRuns(db, kSummed, kRuns);
        // C0002 is numbered the same way, so it also has runs 12/0001 and 12/0002; only the
        // contract tells them apart from C0001's.
        addRuns(db, kWorking, {{2012, 1, 50000}, {2012, 3, 60000}});
        harness.registerWindow<frmFACTURACION>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN>();
        harness.registerWindow<runs::frmFACTURACION_RESUMEN_ESTADOS>();
        // The run window opened as the list of runs opens it.
        w = harness.open<frmFACTURACION>("frmFACTURACION", [](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", testsupport::kCompany);
            f.setProperty("CodContrato", kSummed);
            f.setProperty("AnyoPeriodo", QStringLiteral("2012"));
            f.setProperty("AnyoFacturacion", QStringLiteral("12"));
            f.setProperty("NumFacturacion", QStringLiteral("0001"));
        });
        // ASSERT_* in SetUp returns early on failure, leaving w null; gtest then skips the test
        // body.
        ASSERT_NE(w, nullptr);
        // Opening the run does not change the working contract, so the summaries can only get
        // C0001 from the run itself.
        ASSERT_EQ(app::Globales::CONTRATO, kWorking);
    }

    // The clerk picks the entry in the action list and presses the button.
    void choose(const QString& entry)
    {
        // The entry is matched against column 0 of the action list, and the button then runs
        // whatever is selected.
        int index = 0;
        while (index < w->CmAccion()->ListCount() && platform::CStr(w->CmAccion()->List(index, 0)) != entry)
            ++index;
        // A missing entry fails here and names the entry, rather than clicking with a stale index.
        ASSERT_LT(index, w->CmAccion()->ListCount()) << entry.toStdString();
        w->CmAccion()->setListIndex(index);
        w->CmdHacer()->click();
    }

    // The 2012 total of C0001 in a month (7 % VAT added to one unit).
    static double billed2012(int month)
    {
        // With month 0, the whole 2012 total is returned: (1000+2000+3000+4000)·1.07 = 10700. With
        // month 3 it is 2000·1.07 = 2140, and a month with no run gives 0.
        double total = 0;
        for (const Billed& r : kRuns)
            if (r.year == 2012 && (month == 0 || r.month == month))
                total += r.price * 1.07;
        return total;
    }

    testsupport::WindowHarness harness{{.contract = kWorking}};
    frmFACTURACION* w = nullptr;
};

TEST_F(ResumenDesdeFacturacionTest, TheMonthlySummaryOfTheRunsContractAndYearWithItsChart)
{
    bool shown = false;
    QString company, contract, year;
    std::vector<std::pair<QString, double>> row;
    int rows = -1;
    std::vector<double> chart;
    // The callback is registered before the action is chosen; it reads the window while it is
    // shown and then closes it.
    whenShown<runs::frmFACTURACION_RESUMEN>([&](runs::frmFACTURACION_RESUMEN& r) {
        shown = true;
        company = r.txtCOD_EMPRESA()->Text();
        contract = r.txtCOD_CTO()->Text();
        year = r.lblAnyo()->text();
        if (auto rs = r.grdDataGridRESUMEN()->Recordset()) {
            rows = rs->RecordCount();
            for (const QString& month : R::meses())
                row.emplace_back(month, amount(rs->value(month)));
            // The year's total is read from the column SumaDeTOTAL1 and kept as a thirteenth entry
            // after the twelve months.
            row.emplace_back(QStringLiteral("TOTAL"), amount(rs->value(QStringLiteral("SumaDeTOTAL1"))));
        }
        // Only the first bar set of the first series is read, one bar per month; if the chart has
        // no series, chart stays empty and the size check below fails.
        if (QChart* c = r.Grafico()->chart(); c && !c->series().isEmpty())
            if (auto* series = qobject_cast<QBarSeries*>(c->series().first()); series && !series->barSets().isEmpty())
                for (int m = 0; m < series->barSets().first()->count(); ++m)
                    chart.push_back(series->barSets().first()->at(m));
        r.cmdClose()->click();
    });
    choose(QStringLiteral("Facturación: Resumen"));

    ASSERT_TRUE(shown);
    EXPECT_EQ(company.toStdString(), testsupport::kCompany.toStdString());
    EXPECT_EQ(contract.toStdString(), kSummed.toStdString());
    EXPECT_EQ(year.toStdString(), "2012");
    ASSERT_EQ(rows, 1) << "one row: the contract's year";
    // Twelve months plus the total.
    ASSERT_EQ(row.size(), 13u);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(row[static_cast<std::size_t>(m)].first.toStdString());
        EXPECT_NEAR(row[static_cast<std::size_t>(m)].second, billed2012(m + 1), 1e-6);
    }
    EXPECT_NEAR(row[12].second, billed2012(0), 1e-6);
    ASSERT_EQ(chart.size(), 12u);
    for (int m = 0; m < 12; ++m)
        EXPECT_NEAR(chart[static_cast<std::size_t>(m)], billed2012(m + 1), 1e-6) << "chart, month " << m + 1;
}

TEST_F(ResumenDesdeFacturacionTest, TheByStateSummaryListsTheRunsOfTheRunsYearOnly)
{
    bool shown = false;
    QString contract, year;
    QStringList runs;
    std::vector<double> totals;
    whenShown<runs::frmFACTURACION_RESUMEN_ESTADOS>([&](runs::frmFACTURACION_RESUMEN_ESTADOS& r) {
        shown = true;
        contract = r.txtCOD_CTO()->Text();
        year = r.lblAnyo()->text();
        if (auto rs = r.grdDataGridRESUMEN()->Recordset()) {
            // Each row is recorded as "contract year run", so a row from C0002 or from another
            // year shows up in the joined string.
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                runs << platform::CStr(rs->value(QStringLiteral("COD_CTO"))) + u' ' +
                            platform::CStr(rs->value(QStringLiteral("AÑOP_FACT"))) + u' ' +
                            platform::CStr(rs->value(QStringLiteral("NUM_FACT")));
                totals.push_back(amount(rs->value(QStringLiteral("TOTAL"))));
            }
            // The loop leaves the recordset at EOF, so it is moved back to the first record before
            // the window is closed.
            rs->MoveFirst();
        }
        r.cmdClose()->click();
    });
    choose(QStringLiteral("Facturación: Resumen por Estados"));

    ASSERT_TRUE(shown);
    EXPECT_EQ(contract.toStdString(), kSummed.toStdString());
    EXPECT_EQ(year.toStdString(), "2012");
    // Only C0001's four 2012 runs appear, in run order, and none of C0002's 12/0001 or 12/0002.
    EXPECT_EQ(runs.join(u'|').toStdString(), "C0001 2012 0001|C0001 2012 0002|C0001 2012 0003|C0001 2012 0004");
    ASSERT_EQ(totals.size(), 4u);
    for (std::size_t i = 0; i < totals.size(); ++i)
        EXPECT_NEAR(totals[i], billed2012(std::array{1, 3, 6, 9}[i]), 1e-6);
}

} // namespace

namespace {

// Both summaries read the shown contract and year alone: their rows, with
// no filter left to clear, are the window's; and with no value to refuse
// no stored value is looked at one by one.
TEST_F(ResumenDesdeFacturacionTest, EachSummaryReadsOnlyItsContractAndYearAndLooksForNoBadValue)
{
    // rows is both the expected count and the selector for which window type to wait for.
    struct Case {
        const char* entry;
        int rows; // the window's
    } cases[] = {{"Facturación: Resumen", 1}, {"Facturación: Resumen por Estados", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The log is created inside the loop, so each case counts only the statements issued while
        // its own summary opens.
        testsupport::StatementLog log(app::DataEnv::TARVO().handle());
        int read = -1;
        const auto count = [&](runs::VentanaResumen& r) {
            if (auto rs = r.grdDataGridRESUMEN()->Recordset()) {
                // Clearing the filter makes RecordCount report every row that was read, not only
                // the rows shown. A summary that read other contracts or years and hid them with a
                // filter would give more than c.rows.
                rs->setFilter(Variant(QString()));
                read = rs->RecordCount();
            }
            r.cmdClose()->click();
        };
        if (c.rows == 1)
            whenShown<runs::frmFACTURACION_RESUMEN>(count);
        else
            whenShown<runs::frmFACTURACION_RESUMEN_ESTADOS>(count);
        choose(QString::fromUtf8(c.entry));
        EXPECT_EQ(read, c.rows);
        // No statement may contain " AS TEXT) FROM "; such a statement would mean stored values
        // were being converted and checked one by one.
        EXPECT_EQ(log.naming(QStringLiteral(" AS TEXT) FROM ")), 0) << log.statements().join(u'\n').toStdString();
    }
}

} // namespace
