/*
 * Decides from a receipt row's IMP and ACUENTAIMP_FACTPAG values whether the row can be charged,
 * and raises the refusal box that names the row's invoice.
 */
#include "invoices/RecibosIlegibles.h"

#include "invoices/LecturaRecibos.h"

#include "billing/DatosIlegibles.h"

#include "platform/Conversions.h"
#include "platform/LineAmounts.h"
#include "platform/db/Recordset.h"

#include <cmath>

namespace invoices::Recibos {

namespace {

bool cifraIlegible(const platform::Variant& valor, bool nuloEsCero)
{
    // Null is unreadable unless it may stand for zero. A non-number, infinity, NaN or a value past
    // the money limit is also unreadable.
    if (valor.isNull())
        return !nuloEsCero;
    if (!valor.isNumber())
        return true;
    const double cifra = platform::CDbl(valor);
    return !std::isfinite(cifra) || !platform::withinMoneyLimit(platform::ExactDecimal::fromDouble(cifra));
}

} // namespace

bool importesIlegibles(const platform::db::Recordset& rs)
{
    // A Null IMP refuses the receipt, while a Null amount on account counts as zero.
    return cifraIlegible(rs.value(QStringLiteral("IMP")), false) ||
           cifraIlegible(rs.value(QStringLiteral("ACUENTAIMP_FACTPAG")), true);
}

void rechazaReciboIlegible(const platform::db::Recordset& rs)
{
    const ClaveFactura f = claveFactura(rs);
    billing::DatosIlegibles::avisaIlegibleFactura(f.COD_EMPRESA, f.COD_CTO, f.ANYO_FACTPAG, f.NUMFACT_FACTPAG,
                                                  f.LETRA_FACTPAG, f.NUMFACTUSU_FACTPAG,
                                                  billing::DatosIlegibles::Operacion::Remesa);
}

} // namespace invoices::Recibos
