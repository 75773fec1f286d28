/*
 * Builds the SQL texts over one payer invoice's lines. The line list and the totals share the key
 * column list, the join text kOrigenLineas and condicionClave, which matches all seven key
 * columns. The line window's rows start instead from the company and contract criterion and add
 * only the key parts that are given. Every value goes in through textLiteral.
 */
#include "invoices/ConsultasDetallesFactura.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "billing/Facturacion.h"
#include "tarvolib/clsCSQL.h"
#include "platform/db/SqlLiteral.h"

namespace invoices {

namespace {

// " AND <prefix>.<column> = 'value'" for the seven key columns, company first.
QString condicionClave(const QString& prefijo, const ClaveFacturaPagador& c)
{
    // Column names are paired with the key fields that supply their values. All seven are always
    // matched, unlike consultaDetallesLinea, which skips the empty ones.
    const std::pair<const char*, const QString*> columnas[] = {
        {"COD_EMPRESA", &c.empresa},      {"COD_CTO", &c.contrato},       {"TFACT_FACTPAG", &c.tipoDocumento},
        {"ANYO_FACTPAG", &c.anyo},        {"NUMFACT_FACTPAG", &c.numero}, {"LETRA_FACTPAG", &c.letra},
        {"NUMFACTUSU_FACTPAG", &c.numeroUsuario}};
    QString texto;
    for (const auto& [columna, valor] : columnas) {
        // " AND " is placed only between terms, so the result can follow " WHERE " directly. For
        // prefix FACTURAS_PAGADORES it starts "FACTURAS_PAGADORES.COD_EMPRESA = <literal> AND
        // FACTURAS_PAGADORES.COD_CTO = …".
        texto += (texto.isEmpty() ? QString() : QStringLiteral(" AND ")) + prefijo + QLatin1Char('.') +
                 QLatin1String(columna) + QStringLiteral(" = ") + platform::db::textLiteral(*valor);
    }
    return texto;
}

// The invoice's key and payer. The document text is read from the line, so
// the invoice's whole key is never in the result: the rows are the lines,
// not the invoice repeated.
const QString kColumnasClave = QStringLiteral(
    "%1.COD_EMPRESA, %1.COD_CTO, %2.TFACT_FACTPAG, %1.ANYO_FACTPAG, %1.NUMFACT_FACTPAG, %1.LETRA_FACTPAG, "
    "%1.NUMFACTUSU_FACTPAG, %1.NIF_PAG");

// Starts with a space so it can follow a column list directly. The invoice is joined to its way of
// payment, its invoice state and its receipt state. The lines are joined to the invoice on the
// seven key columns, and USUARIOS is joined on the line's own user code, not the invoice's.
const QString kOrigenLineas = QStringLiteral(
    " FROM USUARIOS INNER JOIN ((ESTADOS_RECIBOS INNER JOIN (ESTADOS_FACTURAS INNER JOIN (FACTURAS_PAGADORES "
    "INNER JOIN FORMAPAGOS ON FACTURAS_PAGADORES.FORPAGO_FACTPAG = FORMAPAGOS.COD_FORPAGO) ON "
    "ESTADOS_FACTURAS.COD_ESTADOFACT = FACTURAS_PAGADORES.ESTADO_FACTPAG) ON ESTADOS_RECIBOS.COD_ESTADOREC = "
    "FACTURAS_PAGADORES.ESTRECIBO_FACTPAG) INNER JOIN FACTURAS_PAGADORES_DETALLES ON "
    "(FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = FACTURAS_PAGADORES_DETALLES.NUMFACTUSU_FACTPAG) AND "
    "(FACTURAS_PAGADORES.LETRA_FACTPAG = FACTURAS_PAGADORES_DETALLES.LETRA_FACTPAG) AND "
    "(FACTURAS_PAGADORES.NUMFACT_FACTPAG = FACTURAS_PAGADORES_DETALLES.NUMFACT_FACTPAG) AND "
    "(FACTURAS_PAGADORES.ANYO_FACTPAG = FACTURAS_PAGADORES_DETALLES.ANYO_FACTPAG) AND "
    "(FACTURAS_PAGADORES.TFACT_FACTPAG = FACTURAS_PAGADORES_DETALLES.TFACT_FACTPAG) AND "
    "(FACTURAS_PAGADORES.COD_CTO = FACTURAS_PAGADORES_DETALLES.COD_CTO) AND "
    "(FACTURAS_PAGADORES.COD_EMPRESA = FACTURAS_PAGADORES_DETALLES.COD_EMPRESA)) ON "
    "(USUARIOS.COD_USU = FACTURAS_PAGADORES_DETALLES.COD_USU) AND (USUARIOS.COD_CTO = "
    "FACTURAS_PAGADORES_DETALLES.COD_CTO) AND (USUARIOS.COD_EMPRESA = FACTURAS_PAGADORES_DETALLES.COD_EMPRESA)");

} // namespace

QString consultaLineasFactura(const ClaveFacturaPagador& clave, bool exento, bool ivaIncluido)
{
    // The flags reach the generator as -1 when set and 0 when not. The generator receives the two
    // table names and returns the computed column texts for IMPORTE, IVA and TOTAL.
    const QString importes = billing::GeneraSQLTotalesDetallesFactura(
        exento ? -1 : 0, ivaIncluido ? -1 : 0, QStringLiteral("FACTURAS_PAGADORES"),
        QStringLiteral("FACTURAS_PAGADORES_DETALLES"));
    // %1 is the invoice table and %2 the line table, so TFACT_FACTPAG is read from the line.
    return QStringLiteral("SELECT ") +
           kColumnasClave.arg(QStringLiteral("FACTURAS_PAGADORES"), QStringLiteral("FACTURAS_PAGADORES_DETALLES")) +
           QStringLiteral(", FACTURAS_PAGADORES_DETALLES.COD_USU, USUARIOS.NOMBRE_USU, "
                          "FACTURAS_PAGADORES_DETALLES.COD_CONCEPTO, FACTURAS_PAGADORES_DETALLES.DESCRIPCION_FACTPAGDET, "
                          "FACTURAS_PAGADORES_DETALLES.NUNID_FACTPAGDET, FACTURAS_PAGADORES_DETALLES.PRECUNID_FACTPAGDET, "
                          "FACTURAS_PAGADORES_DETALLES.NORECIBO_FACTPAGDET, ") +
           importes + kOrigenLineas + QStringLiteral(" WHERE ") +
           condicionClave(QStringLiteral("FACTURAS_PAGADORES"), clave) +
           QStringLiteral(" ORDER BY USUARIOS.NOMBRE_USU, FACTURAS_PAGADORES_DETALLES.ORDEN_FACTPAGDET, "
                          "FACTURAS_PAGADORES_DETALLES.COD_CONCEPTO,FACTURAS_PAGADORES_DETALLES.DESCRIPCION_FACTPAGDET");
}

QString consultaTotalesFactura(const ClaveFacturaPagador& clave, bool exento, bool ivaIncluido)
{
    const QString columnas =
        kColumnasClave.arg(QStringLiteral("FACTURAS_PAGADORES"), QStringLiteral("FACTURAS_PAGADORES_DETALLES"));
    // This is the argument list shared by SumLineBase and SumLineVat: unit price, units, the
    // invoice's VAT type, the exempt flag and the VAT-included flag, closing parenthesis included.
    // For example, exento true and ivaIncluido false end the list with "TIPOIVA_FACTPAG, -1, 0)".
    const QString lineas = QStringLiteral(
                               "FACTURAS_PAGADORES_DETALLES.PRECUNID_FACTPAGDET, "
                               "FACTURAS_PAGADORES_DETALLES.NUNID_FACTPAGDET, FACTURAS_PAGADORES.TIPOIVA_FACTPAG, ") +
                           (exento ? QStringLiteral("-1, ") : QStringLiteral("0, ")) +
                           (ivaIncluido ? QStringLiteral("-1)") : QStringLiteral("0)"));
    // The invoice's base and VAT in cents as it charges them, from its lines'
    // exact sums (never a sum of the lines' rounded-off doubles, which can
    // fall short of a half cent); the total the two added.
    const QString base = QStringLiteral("SumLineBase(") + lineas;
    const QString iva = QStringLiteral("SumLineVat(") + lineas;
    // TOTAL rounds base plus VAT to 2 decimals with RoundHalfAway. GROUP BY repeats exactly the
    // selected key columns, and the WHERE fixes them, so all the lines fold into a single row.
    return QStringLiteral("SELECT ") + columnas +
           QStringLiteral(", Sum(FACTURAS_PAGADORES_DETALLES.NUNID_FACTPAGDET) AS SumaDeNUNID_FACTPAGDET, ") + base +
           QStringLiteral(" AS SumaDeIMPORTE, ") + iva + QStringLiteral(" AS SumaDeIVA, RoundHalfAway(") + base +
           QStringLiteral("+") + iva + QStringLiteral(", 2) AS SumaDeTOTAL") + kOrigenLineas +
           QStringLiteral(" WHERE ") + condicionClave(QStringLiteral("FACTURAS_PAGADORES"), clave) +
           QStringLiteral(" GROUP BY ") + columnas + QStringLiteral(";");
}

QString consultaDetallesLinea(const ClaveFacturaPagador& clave, const QString& concepto, const QString& descripcion)
{
    const QString tabla = QStringLiteral("FACTURAS_PAGADORES_DETALLES");
    // The company and contract criterion always comes first, and each optional part is appended to
    // it with " AND ".
    QString criterio = app::FBDatos::CriterioEmpresaContrato(clave.empresa, clave.contrato, tabla);
    const std::pair<const char*, const QString*> opcionales[] = {
        {"TFACT_FACTPAG", &clave.tipoDocumento}, {"ANYO_FACTPAG", &clave.anyo},
        {"NUMFACT_FACTPAG", &clave.numero},      {"LETRA_FACTPAG", &clave.letra},
        {"NUMFACTUSU_FACTPAG", &clave.numeroUsuario}, {"COD_CONCEPTO", &concepto},
        {"DESCRIPCION_FACTPAGDET", &descripcion}};
    // Only non-empty values narrow the rows. For example, giving only a concept yields company,
    // contract and COD_CONCEPTO, which covers that concept's lines across every invoice of the
    // contract.
    for (const auto& [columna, valor] : opcionales) {
        if (!valor->isEmpty())
            criterio += QStringLiteral(" AND ") + tabla + QLatin1Char('.') + QLatin1String(columna) +
                        QStringLiteral(" = ") + platform::db::textLiteral(*valor);
    }
    return QStringLiteral("SELECT FACTURAS_PAGADORES_DETALLES.* FROM FACTURAS_PAGADORES_DETALLES WHERE ") + criterio +
           QStringLiteral(" ORDER BY FACTURAS_PAGADORES_DETALLES.ORDEN_FACTPAGDET, "
                          "FACTURAS_PAGADORES_DETALLES.COD_CONCEPTO, FACTURAS_PAGADORES_DETALLES.DESCRIPCION_FACTPAGDET");
}

QString consultaConceptosLinea(const QString& empresa, const QString& contrato)
{
    // The price is formatted by the database with Format, so the list receives text rather than a
    // number. The criterion is called without a table name because CONCEPTOS is the only table.
    return QStringLiteral("SELECT COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
                          "Format(PRECIO_CONCEPTO,'#,##0.00 €') FROM CONCEPTOS WHERE ") +
           app::FBDatos::CriterioEmpresaContrato(empresa, contrato) +
           QStringLiteral(" ORDER BY ORDEN_CONCEPTO, COD_CONCEPTO");
}

} // namespace invoices
