// The yearly summaries find their year's invoices through the year's runs:
// the contract's runs of that year, then each run's invoices by the run's
// key, never the contract's whole history.

#include "runs/ResumenFacturacionReglas.h"

#include "app/DataEnv.h"
#include "platform/db/Connection.h"
#include "platform/db/JetSqlTranslator.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

namespace {

namespace R = runs::ResumenFacturacion;

// Runs 11/0001 (2011) and 12/0001, 12/0002 (2012) of a line each.
class ResumenFacturacionPlanTest : public ::testing::Test {
protected:
    // Each addRun, addInvoice and addInvoiceLine call names only some fields with designated
    // initialisers; every other field takes the fixture's default.
    void SetUp() override
    {
        testsupport::DatabaseFixture& db = harness.db();
        // The 2011 run has the same number, 0001, as a 2012 run, so only the year tells them
        // apart.
        db.addRun({.year = QStringLiteral("11"), .periodYear = 2011});
        db.addRun({});
        db.addRun({.number = QStringLiteral("0002"), .month = 2});
        db.addUser({.code = 10001});
        // Each invoice names its year and run: invoice 11/00001 belongs to run 11/0001, and the
        // two 2012 invoices to runs 12/0001 and 12/0002.
        const struct {
            const char* year;
            const char* number;
            const char* run;
        } invoices[] = {{"11", "00001", "0001"}, {"12", "00001", "0001"}, {"12", "00002", "0002"}};
        for (const auto& i : invoices) {
            db.addInvoice({.year = QString::fromLatin1(i.year),
                           .number = QString::fromLatin1(i.number),
                           .run = QString::fromLatin1(i.run)});
            // Each invoice gets one line, which gives it an amount the summaries can add up.
            db.addInvoiceLine({.year = QString::fromLatin1(i.year), .number = QString::fromLatin1(i.number)});
        }
    }

    testsupport::WindowHarness harness;
};

} // namespace

// For each summary, its command's source is wrapped by R::consulta with the 2012 filter and its
// total column. The result is translated from Jet SQL and explained, and the plan text is searched
// for the expected index lookups.
TEST_F(ResumenFacturacionPlanTest, EachSummaryReadsItsYearsRunsAndTheirInvoicesByTheRunsKey)
{
    // This one connection both queries the views and explains the summaries' queries.
    platform::db::Connection& cn = harness.db().connection();
    // The year's invoices of both 2012 runs, not the 2011 one.
    for (const char* view : {"CONS_INF_FACTURACION_TOTALES", "CONS_INF_FACTURASPAGADORCONIMPORTES"})
        EXPECT_EQ(cn.query(QStringLiteral("SELECT * FROM %1 WHERE ").arg(QLatin1String(view)) +
                           R::filtro(testsupport::kCompany, testsupport::kContract, QStringLiteral("2012"),
                                     R::kClausulaAnyoMeses))
                      .rowCount(),
                  2)
            << view;
    for (const R::Resumen* resumen : {&R::kMeses, &R::kEstados}) {
        SCOPED_TRACE(resumen->comando.toStdString());
        const QString jet = R::consulta(app::DataEnv::command(resumen->comando).source,
                                        R::filtro(testsupport::kCompany, testsupport::kContract,
                                                  QStringLiteral("2012"), resumen->clausulaAnyo),
                                        resumen->columnaTotal);
        const QString plan =
            testsupport::queryPlan(cn.handle(), platform::db::translateJetSql(jet, cn.columnTypes()).sql);
        // R, the runs, must be reached through the year index by company, contract and period
        // year.
        EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH R USING INDEX FACTURACION_AÑOP_FACT "
                                                 "(COD_EMPRESA=? AND COD_CTO=? AND AÑOP_FACT=?)")))
            << plan.toStdString();
        // P, the invoices, must be reached by the run's four-part key instead of being scanned.
        EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH P USING INDEX FACTURAS_PAGADORES_FACTURACION "
                                                 "(COD_EMPRESA=? AND COD_CTO=? AND ANYO_FACTPAG=? AND NUM_FACT=?)")))
            << plan.toStdString();
        // The plan lists the outer loop first, so R appearing before P means each run drives the
        // lookup of its invoices.
        EXPECT_EQ(plan.indexOf(QStringLiteral("SEARCH R ")) < plan.indexOf(QStringLiteral("SEARCH P ")), true)
            << "the runs are read first\n" << plan.toStdString();
    }
}
