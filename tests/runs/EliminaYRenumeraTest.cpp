// Deleting one invoice of a run numbered per user, with the renumbering of
// the rest and the year's counters, is one change: a kill -9 at any point
// of it (the deletion, half way through the new numbers, the counters)
// leaves the invoices, their lines and the counters as they were, and the
// change once through leaves the counters at the numbers left.

#include "runs/ListaFacturasPagador.h"
#include "runs/RenumeraFacturas.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/MuereEscribiendo.h"

#include <gtest/gtest.h>

namespace {

using platform::db::Connection;
using testsupport::kCompany;
using testsupport::kContract;

constexpr int kFacturas = 120;

QString numero(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// The first invoice of the run deleted and the rest renumbered from 0001.
void eliminaLaPrimera(Connection& cn)
{
    platform::db::Recordset lista;
    lista.Open(runs::consultaFacturasPagador(kCompany, kContract, QStringLiteral("12"), QStringLiteral("0001")), cn,
               platform::db::adOpenStatic, platform::db::adLockOptimistic);
    const invoices::ClaveFacturaPagador primera{kCompany,           kContract,           QStringLiteral("FAC"),
                                                QStringLiteral("12"), QStringLiteral("00040"), QStringLiteral("U"),
                                                numero(1)};
    ASSERT_TRUE(runs::eliminaYRenumera(lista, primera, 2, 1));
}

// The run's per-user numbers with each invoice's user and line count, in order.
QString facturas(testsupport::DatabaseFixture& db)
{
    return platform::CStr(db.scalar(
        "SELECT GROUP_CONCAT(F, ',') FROM (SELECT P.NUMFACTUSU_FACTPAG || ':' || P.COD_USU || ':' || "
        "(SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES D WHERE D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG) "
        "AS F FROM FACTURAS_PAGADORES P ORDER BY P.NUMFACTUSU_FACTPAG)"));
}

int contador(testsupport::DatabaseFixture& db)
{
    return platform::CLng(db.scalar("SELECT ULTNUMFACTUSU_NUMFACT FROM NUMFACT"));
}

TEST(EliminaYRenumera, AKillAtAnyPointLeavesInvoicesAndCountersAsTheyWere)
{
    struct Caso {
        const char* name;
        std::function<bool(const QString& tabla, int filas)> alMorir;
    };
    const Caso casos[] = {
        {"deleting the invoice", [](const QString&, int filas) { return filas == 1; }},
        {"half way through the new numbers", [](const QString&, int filas) { return filas == kFacturas; }},
        {"storing the counters", [](const QString& tabla, int) { return tabla == QLatin1String("NUMFACT"); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.name);
        testsupport::DatabaseFixture db;
        db.addRun({.numbering = 2, .userNumbering = 2});
        db.addUser({.code = 10002});
        db.execute("BEGIN");
        for (int n = 1; n <= kFacturas; ++n) {
            const int user = 10001 + n % 2;
            db.addInvoice({.document = "FAC", .number = "00040", .userNumber = numero(n), .user = user});
            db.addInvoiceLine({.document = "FAC", .number = "00040", .userNumber = numero(n), .user = user});
        }
        db.execute("COMMIT");
        db.addCounter({.lastNumber = 40, .lastUserNumber = kFacturas});
        const QString antes = facturas(db);

        testsupport::muereEscribiendo(db, eliminaLaPrimera, caso.alMorir);
        EXPECT_EQ(facturas(db), antes);
        EXPECT_EQ(contador(db), kFacturas);
        EXPECT_EQ(platform::CStr(db.scalar("PRAGMA integrity_check")), "ok");

        // Through, the rest close the gap and the counter follows them.
        Connection cn(db.connectionString());
        cn.Open();
        eliminaLaPrimera(cn);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES"), kFacturas - 1);
        EXPECT_EQ(platform::CStr(db.scalar("SELECT MAX(NUMFACTUSU_FACTPAG) FROM FACTURAS_PAGADORES")),
                  numero(kFacturas - 1));
        EXPECT_EQ(db.count("FACTURAS_PAGADORES", "COD_USU = 10001 AND NUMFACTUSU_FACTPAG = '0001'"), 1);
        EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), kFacturas - 1);
        EXPECT_EQ(contador(db), kFacturas - 1);
    }
}

} // namespace
