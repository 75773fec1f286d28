/*
 * Works out an invoice's total for limit checks. One TARVO query returns three things: the summed
 * base and VAT of the invoice's stored lines, with the line being edited skipped; the number of
 * lines that joined; and the invoice's VAT rate, exemption flag and VAT-included flag. The typed
 * line's total is then computed by platform::lineAmounts from those settings and added. The two
 * helpers turn the query's Variants into exact decimals or flags.
 */
#include "invoices/LimitesFactura.h"

#include "app/DataEnv.h"
#include "platform/Conversions.h"
#include "platform/LineAmounts.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultTable.h"
#include "platform/db/SqliteDatabase.h"

#include <cmath>

namespace invoices::limites {

namespace {

using platform::ExactDecimal;
using platform::Variant;

// Null, Empty, non-numeric, infinite and NaN values give nothing, so an unreadable sum or rate
// aborts the total instead of counting as zero.
std::optional<ExactDecimal> numero(const Variant& v)
{
    if (v.isNull() || v.isEmpty() || !platform::IsNumeric(v))
        return std::nullopt;
    const double d = platform::CDbl(v);
    if (!std::isfinite(d))
        return std::nullopt;
    return ExactDecimal::fromDouble(d);
}

// A flag column counts as set when it is non-Null and nonzero; Null reads as unset.
bool marcado(const Variant& v)
{
    return !v.isNull() && platform::CDbl(v) != 0;
}

} // namespace

std::optional<ExactDecimal> totalConLinea(const ClaveFacturaPagador& factura, const Variant& orden,
                                          const std::optional<LineaTecleada>& linea)
{
    platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
    // The same five columns feed both SQL functions, so the base and VAT sums are taken over
    // identical line inputs.
    const QString argumentos = QStringLiteral(
        "D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET, F.TIPOIVA_FACTPAG, R.EXENTOIVA_FACT, R.PRECIOIVAINC_FACT");
    // The LEFT JOIN keeps the invoice's row even when no line joins, so COUNT can be 0 while the F
    // and R columns still arrive. `IS NOT ?8` drops the line whose ORDEN equals `orden`; with Null
    // it keeps every line whose ORDEN is not Null.
    const platform::db::ResultTable filas = tarvo.database().query(
        QStringLiteral("SELECT jet_sumlinebase(") + argumentos + QStringLiteral("), jet_sumlinevat(") + argumentos +
            QStringLiteral("), COUNT(D.ORDEN_FACTPAGDET), F.TIPOIVA_FACTPAG, R.EXENTOIVA_FACT, R.PRECIOIVAINC_FACT "
                           "FROM FACTURAS_PAGADORES F INNER JOIN FACTURACION R ON R.COD_EMPRESA = F.COD_EMPRESA "
                           "AND R.COD_CTO = F.COD_CTO AND R.ANYO_FACT = F.ANYO_FACTPAG AND R.NUM_FACT = F.NUM_FACT "
                           "LEFT JOIN FACTURAS_PAGADORES_DETALLES D ON D.COD_EMPRESA = F.COD_EMPRESA AND "
                           "D.COD_CTO = F.COD_CTO AND D.TFACT_FACTPAG = F.TFACT_FACTPAG AND D.ANYO_FACTPAG = "
                           "F.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = F.NUMFACT_FACTPAG AND D.LETRA_FACTPAG = "
                           "F.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = F.NUMFACTUSU_FACTPAG AND "
                           "D.ORDEN_FACTPAGDET IS NOT ?8 "
                           "WHERE F.COD_EMPRESA = ?1 AND F.COD_CTO = ?2 AND F.TFACT_FACTPAG = ?3 AND "
                           "F.ANYO_FACTPAG = ?4 AND F.NUMFACT_FACTPAG = ?5 AND F.LETRA_FACTPAG = ?6 AND "
                           "F.NUMFACTUSU_FACTPAG = ?7"),
        {Variant(factura.empresa), Variant(factura.contrato), Variant(factura.tipoDocumento), Variant(factura.anyo),
         Variant(factura.numero), Variant(factura.letra), Variant(factura.numeroUsuario), orden});
    // No row means the payer invoice or its FACTURACION run was not found.
    if (filas.rowCount() == 0)
        return std::nullopt;
    ExactDecimal total;
    // The sums are read only when at least one line joined, because without lines they are Null
    // and would abort; otherwise `total` keeps its default-constructed value.
    if (platform::CLng(filas.value(0, 2)) > 0) {
        const auto base = numero(filas.value(0, 0));
        const auto iva = numero(filas.value(0, 1));
        if (!base || !iva)
            return std::nullopt;
        total = *base + *iva;
    }
    if (!linea)
        return total;
    const bool exenta = marcado(filas.value(0, 4));
    const auto tipo = numero(filas.value(0, 3));
    // An exempt invoice needs no rate, so a missing rate is passed as a default ExactDecimal; a
    // non-exempt invoice without a readable rate gives nothing.
    if (!tipo && !exenta)
        return std::nullopt;
    try {
        // Column 5, the VAT-included flag, decides how lineAmounts splits the typed price.
        return total + platform::lineAmounts(linea->precio, linea->unidades, tipo.value_or(ExactDecimal()), exenta,
                                             marcado(filas.value(0, 5)))
                           .total();
    } catch (const platform::VbError&) {
        return std::nullopt; // a rate that divides by zero
    }
}

} // namespace invoices::limites
