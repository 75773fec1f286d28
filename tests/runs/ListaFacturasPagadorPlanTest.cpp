// The billing-run window's invoice list reads its run's invoices and lines
// through their keys, whatever else the database holds: the invoices by the
// run itself, not by the contract's whole history.

#include "runs/ListaFacturasPagador.h"

#include "platform/db/Connection.h"
#include "platform/db/JetSqlTranslator.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/QueryPlan.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ListaFacturasPagadorPlanTest, TheListReadsOnlyItsRunThroughTheKeys)
{
    testsupport::DatabaseFixture db;
    db.addRun({});
    db.addRun({.number = QStringLiteral("0002"), .month = 2});
    db.addUser({.code = 10001});
    db.addInvoice({.number = QStringLiteral("00001")});
    db.addInvoiceLine({.number = QStringLiteral("00001")});
    db.addInvoice({.number = QStringLiteral("00002"), .run = QStringLiteral("0002")});
    db.addInvoiceLine({.number = QStringLiteral("00002")});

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
    EXPECT_EQ(cn.query(runs::consultaFacturasPagador(testsupport::kCompany, testsupport::kContract,
                                                     QStringLiteral("12"), QStringLiteral("0001")))
                  .rowCount(),
              1);
}
