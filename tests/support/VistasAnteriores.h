#pragma once
// A file as the build before lines without an order and invoices without an
// amount on account were read left it: three views as that build made them
// (a line's earlier lines counted only by a lower ORDEN_FACTPAGDET, the
// lines export in that order, the invoice's amount on account as stored),
// the others as now. Opened read-only, the program cannot make them again.

#include "tests/support/DatabaseFixture.h"

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Puts those three views in db's file in place of the current ones.
inline void putEarlierViews(DatabaseFixture& db)
{
    const auto stored = [&](const char* view) {
        return db.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'view' AND name = '%1'")
                             .arg(QLatin1String(view)))
            .stringValue();
    };
    const auto earlier = [](QString sql, const QString& now, const QString& before) {
        EXPECT_TRUE(sql.contains(now)) << now.toStdString();
        return sql.replace(now, before);
    };
    const QString invoices = earlier(
        stored("CONS_INF_FACTURASPAGADOR"),
        QStringLiteral("(SELECT 0.0 WHERE B.ACUENTAIMP_FACTPAG IS NULL\n"
                       "     UNION ALL SELECT B.ACUENTAIMP_FACTPAG WHERE B.ACUENTAIMP_FACTPAG IS NOT NULL) AS "
                       "ACUENTAIMP_FACTPAG"),
        QStringLiteral("B.ACUENTAIMP_FACTPAG"));
    const QString lines = earlier(stored("CONS_FACTURAS_PAGADORES_DETALLES_EXPORT"),
                                  QStringLiteral("D.COD_CONCEPTO, D.FILA_FACTPAGDET"), QStringLiteral("D.COD_CONCEPTO"));
    const QString before = QStringLiteral(
        "CREATE VIEW CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR AS\n"
        "SELECT D.*,\n"
        "    (SELECT jet_sumlineamount(E.PRECUNID_FACTPAGDET, E.NUNID_FACTPAGDET)\n"
        "     FROM FACTURAS_PAGADORES_DETALLES AS E\n"
        "     WHERE E.COD_EMPRESA = D.COD_EMPRESA AND E.COD_CTO = D.COD_CTO AND E.TFACT_FACTPAG = D.TFACT_FACTPAG\n"
        "       AND E.ANYO_FACTPAG = D.ANYO_FACTPAG AND E.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG\n"
        "       AND E.LETRA_FACTPAG = D.LETRA_FACTPAG AND E.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG\n"
        "       AND E.ORDEN_FACTPAGDET < D.ORDEN_FACTPAGDET) AS IMPORTE_ANTERIOR\n"
        "FROM FACTURAS_PAGADORES_DETALLES AS D");
    db.execute("BEGIN");
    db.execute("DROP VIEW CONS_FACTURAS_PAGADORES_DETALLES_EXPORT");
    db.execute("DROP VIEW CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR");
    db.execute("DROP VIEW CONS_INF_FACTURASPAGADOR");
    db.execute(before);
    db.execute(lines);
    db.execute(invoices);
    db.execute("COMMIT");
}

// db's connection string opening its file for reading only.
inline QString readOnlyConnectionString(const DatabaseFixture& db)
{
    QString readOnly = db.connectionString();
    readOnly.replace(QStringLiteral("Mode=ReadWrite"), QStringLiteral("Mode=Read"));
    EXPECT_NE(readOnly, db.connectionString());
    return readOnly;
}

} // namespace testsupport
