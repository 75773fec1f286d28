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
    const QString lines = QStringLiteral(R"(CREATE VIEW CONS_FACTURAS_PAGADORES_DETALLES_EXPORT AS
SELECT
    B.FECEMI_FACTPAG AS DATA,
    B.NUMFACTUR AS NUM_FACTURA,
    D.DESCRIPCION_FACTPAGDET AS CONCEPTO,
    jet_concat(jet_concat(jet_concat(jet_concat(PG.NOMBRE_PAG, ' '), PG.APELLIDO1_PAG), ' '), PG.APELLIDO2_PAG)
        AS CLIENTE,
    jet_linesharebase(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, B.TIPOIVA_FACTPAG, B.EXENTOIVA_FACT, B.PRECIOIVAINC_FACT,
        D.IMPORTE_ANTERIOR) AS IMPORTE,
    jet_linesharevat(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, B.TIPOIVA_FACTPAG, B.EXENTOIVA_FACT, B.PRECIOIVAINC_FACT,
        D.IMPORTE_ANTERIOR) AS IVE,
    T.Lit_Iva AS TIPO_IVE,
    jet_linesharetotal(D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, B.TIPOIVA_FACTPAG, B.EXENTOIVA_FACT, B.PRECIOIVAINC_FACT,
        D.IMPORTE_ANTERIOR) AS TOTAL,
    B.FECCOBR_FACTPAG AS "DATA COBRO",
    CASE WHEN FP.GRECIBO_FORPAGO <> 0 THEN 'BANCO' ELSE 'CAIXA' END AS COBRO_POR,
    B.COD_CTO AS PROXECTO,
    B.COD_EMPRESA, B.COD_CTO, B.ANYO_FACT, B.NUM_FACT
FROM CONS_FACTURAS_PAGADOR_BASE_COMPLETA AS B
CROSS JOIN CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR AS D
    ON B.COD_EMPRESA = D.COD_EMPRESA AND B.COD_CTO = D.COD_CTO AND B.TFACT_FACTPAG = D.TFACT_FACTPAG
   AND B.ANYO_FACTPAG = D.ANYO_FACTPAG AND B.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG
   AND B.LETRA_FACTPAG = D.LETRA_FACTPAG AND B.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG
LEFT JOIN TIPOS_IVA AS T ON T.Tipo_Iva = B.TIPOIVA_FACTPAG
LEFT JOIN PAGADORES AS PG ON PG.COD_EMPRESA = B.COD_EMPRESA AND PG.COD_CTO = B.COD_CTO AND PG.NIF_PAG = B.NIF_PAG
LEFT JOIN FORMAPAGOS AS FP ON FP.COD_FORPAGO = B.FORPAGO_FACTPAG
ORDER BY D.COD_CTO, D.ANYO_FACTPAG, D.NUMFACT_FACTPAG, D.LETRA_FACTPAG, D.NUMFACTUSU_FACTPAG, D.ORDEN_FACTPAGDET,
         D.COD_CONCEPTO)");
    const QString before = QStringLiteral(R"(CREATE VIEW CONS_FACTURAS_PAGADORES_DETALLES_ANTERIOR AS
SELECT D.*,
    (SELECT jet_sumlineamount(E.PRECUNID_FACTPAGDET, E.NUNID_FACTPAGDET)
     FROM FACTURAS_PAGADORES_DETALLES AS E
     WHERE E.COD_EMPRESA = D.COD_EMPRESA AND E.COD_CTO = D.COD_CTO AND E.TFACT_FACTPAG = D.TFACT_FACTPAG
       AND E.ANYO_FACTPAG = D.ANYO_FACTPAG AND E.NUMFACT_FACTPAG = D.NUMFACT_FACTPAG
       AND E.LETRA_FACTPAG = D.LETRA_FACTPAG AND E.NUMFACTUSU_FACTPAG = D.NUMFACTUSU_FACTPAG
       AND E.ORDEN_FACTPAGDET < D.ORDEN_FACTPAGDET) AS IMPORTE_ANTERIOR
FROM FACTURAS_PAGADORES_DETALLES AS D)");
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
