// The payer-invoice window opened on a run finds the run's invoices by the
// run itself, not through the contract's whole history.

#include "invoices/ConsultaFacturasPagador.h"

#include "platform/db/Connection.h"
#include "platform/db/JetSqlTranslator.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/QueryPlan.h"

#include <gtest/gtest.h>

// Builds two runs of the contract, each with one invoice, and asks for the payer-invoice query
// filtered on run 12/0001. The query is translated from its Jet dialect using the connection's
// column types, and SQLite's plan for it must search FACTURAS_PAGADORES through the
// FACTURAS_PAGADORES_FACTURACION index on all four run columns. Run through the connection, the
// query must return only invoice 00001, not run 0002's invoice.
TEST(ConsultaFacturasPagadorPlanTest, ARunsInvoicesAreFoundByTheRun)
{
    testsupport::DatabaseFixture db;
    db.addRun({});
    db.addRun({.number = QStringLiteral("0002"), .month = 2});
    db.addUser({.code = 10001});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002"), .run = QStringLiteral("0002")});

    invoices::SeleccionFacturas run;
    run.CodEmpresa = testsupport::kCompany;
    run.CodContrato = testsupport::kContract;
    run.AnyoFactura = QStringLiteral("12");
    run.NumFacturacion = QStringLiteral("0001");
    const QString query = invoices::consultaFacturasPagador(invoices::filtroFacturasPagador(run));
    platform::db::Connection& cn = db.connection();
    const QString plan =
        testsupport::queryPlan(cn.handle(), platform::db::translateJetSql(query, cn.columnTypes()).sql);
    EXPECT_TRUE(plan.contains(QStringLiteral(
        "SEARCH FACTURAS_PAGADORES USING INDEX FACTURAS_PAGADORES_FACTURACION "
        "(COD_EMPRESA=? AND COD_CTO=? AND ANYO_FACTPAG=? AND NUM_FACT=?)")))
        << plan.toStdString();
    EXPECT_EQ(cn.query(query).rowCount(), 1);
}
