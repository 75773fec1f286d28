// The billing-run window's invoice list and the run's lines export read
// their run's invoices and lines through their keys, whatever else the
// database holds: the invoices by the run itself, not by the contract's
// whole history.

#include "runs/ListaFacturasPagador.h"

#include "platform/db/Connection.h"
#include "platform/db/JetSqlTranslator.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/QueryPlan.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The lines searched by their invoice's whole key.
const QString kLinesByInvoice = QStringLiteral(
    " USING INDEX sqlite_autoindex_FACTURAS_PAGADORES_DETALLES_1 (COD_EMPRESA=? AND COD_CTO=? AND TFACT_FACTPAG=? "
    "AND ANYO_FACTPAG=? AND NUMFACT_FACTPAG=? AND LETRA_FACTPAG=? AND NUMFACTUSU_FACTPAG=?)");

// Two runs of a line each; run 12/0001 is the one read.
class ListaFacturasPagadorPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.addRun({});
        db.addRun({.number = QStringLiteral("0002"), .month = 2});
        db.addUser({.code = 10001});
        db.addInvoice({.number = QStringLiteral("00001")});
        db.addInvoiceLine({.number = QStringLiteral("00001")});
        db.addInvoice({.number = QStringLiteral("00002"), .run = QStringLiteral("0002")});
        db.addInvoiceLine({.number = QStringLiteral("00002")});
    }

    testsupport::DatabaseFixture db;
};

} // namespace

TEST_F(ListaFacturasPagadorPlanTest, TheListReadsOnlyItsRunThroughTheKeys)
{
    platform::db::Connection& cn = db.connection();
    const QString sql = platform::db::translateJetSql(
                            runs::consultaFacturasPagador(testsupport::kCompany, testsupport::kContract,
                                                          QStringLiteral("12"), QStringLiteral("0001")),
                            cn.columnTypes())
                            .sql;
    const QString plan = testsupport::queryPlan(cn.handle(), sql);
    for (const char* table : {"FACTURAS_PAGADORES", "FACTURAS_PAGADORES_DETALLES", "USUARIOS", "PAGADORES"}) {
        SCOPED_TRACE(table);
        const QRegularExpression scan(QStringLiteral("^SCAN %1\\b").arg(QString::fromLatin1(table)),
                                      QRegularExpression::MultilineOption);
        EXPECT_FALSE(scan.match(plan).hasMatch()) << plan.toStdString();
    }
    EXPECT_TRUE(plan.contains(QStringLiteral(
        "SEARCH FACTURAS_PAGADORES USING INDEX FACTURAS_PAGADORES_FACTURACION "
        "(COD_EMPRESA=? AND COD_CTO=? AND ANYO_FACTPAG=? AND NUM_FACT=?)")))
        << plan.toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH FACTURAS_PAGADORES_DETALLES") + kLinesByInvoice))
        << plan.toStdString();
    EXPECT_EQ(cn.query(runs::consultaFacturasPagador(testsupport::kCompany, testsupport::kContract,
                                                     QStringLiteral("12"), QStringLiteral("0001")))
                  .rowCount(),
              1);
}

TEST_F(ListaFacturasPagadorPlanTest, TheLinesExportFindsTheLinesThroughTheRunsInvoices)
{
    platform::db::Connection& cn = db.connection();
    const QString jet = QStringLiteral("SELECT * FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT WHERE COD_EMPRESA='E01' "
                                       "AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0001'");
    const QString plan = testsupport::queryPlan(cn.handle(), platform::db::translateJetSql(jet, cn.columnTypes()).sql);
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH P USING INDEX FACTURAS_PAGADORES_FACTURACION "
                                             "(COD_EMPRESA=? AND COD_CTO=? AND ANYO_FACTPAG=? AND NUM_FACT=?)")))
        << plan.toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH D") + kLinesByInvoice)) << plan.toStdString();
    EXPECT_EQ(cn.query(jet).rowCount(), 1);
}

// Each line's share of its invoice reads the lines before it in line order
// once, not once for each of the three amounts, and as ranges of the line
// key's index, not as its invoice's every line: those of a lower order, and
// those without one.
TEST_F(ListaFacturasPagadorPlanTest, EachLinesEarlierLinesAreReadAsARangeOfTheLineKey)
{
    platform::db::Connection& cn = db.connection();
    const QString jet = QStringLiteral("SELECT * FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT WHERE COD_EMPRESA='E01' "
                                       "AND COD_CTO='C0001' AND ANYO_FACT='12' AND NUM_FACT='0001'");
    const QString plan = testsupport::queryPlan(cn.handle(), platform::db::translateJetSql(jet, cn.columnTypes()).sql);
    const QString byKey = kLinesByInvoice.chopped(1);
    QStringList earlier;
    for (const QString& step : plan.split(QLatin1Char('\n')))
        if (step.startsWith(QStringLiteral("SEARCH E ")) || step.startsWith(QStringLiteral("SCAN E")))
            earlier << step;
    ASSERT_FALSE(earlier.isEmpty()) << plan.toStdString();
    for (const QString& step : earlier)
        EXPECT_TRUE(step == QStringLiteral("SEARCH E") + byKey + QStringLiteral(" AND ORDEN_FACTPAGDET<?)")
                    || step == QStringLiteral("SEARCH E") + byKey + QStringLiteral(" AND ORDEN_FACTPAGDET=?)"))
            << step.toStdString();
    EXPECT_EQ(earlier.filter(QStringLiteral("ORDEN_FACTPAGDET<?")).size(), 1) << plan.toStdString();
    EXPECT_EQ(earlier.filter(QStringLiteral("ORDEN_FACTPAGDET=?")).size(), 1) << plan.toStdString();
    EXPECT_EQ(plan.count(QStringLiteral("CORRELATED SCALAR SUBQUERY")), 1) << plan.toStdString();
}
