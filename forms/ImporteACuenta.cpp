/*
 * Decides whether a typed amount on account may be saved. More than two decimals is refused first,
 * then a value outside the money limit. Text that is no number gets no refusal here and is left to
 * the field's own check.
 */
#include "forms/ImporteACuenta.h"

#include "forms/ImportesLinea.h"
#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/ShownDecimals.h"
#include "platform/LineAmounts.h"

namespace forms::importes {

bool masDeDosDecimales(const platform::Variant& valor)
{
    // Null, empty and non-numeric values answer false. The decimals are counted on the value's
    // text form.
    if (valor.isNull() || valor.isEmpty() || !platform::IsNumeric(valor))
        return false;
    return platform::hasMoreDecimals(platform::CStr(valor), 2);
}

QString textoMasDeDosDecimales(const QString& campo, const QString& escrito)
{
    return QStringLiteral("El \"") + campo + QStringLiteral("\" (") + escrito.trimmed() +
           QStringLiteral(") tiene más de dos decimales.\rUn importe se cobra en euros y céntimos: escríbalo con dos "
                          "decimales como mucho.");
}

QString rechazoImporteACuenta(const QString& campo, const QString& escrito)
{
    // The text is parsed once. When it is no number the check ends with no refusal, before the
    // decimals are looked at.
    const auto importe = numeroExacto(escrito);
    if (!importe)
        return {}; // no number: the field's own check answers
    if (masDeDosDecimales(platform::Variant(escrito)))
        return textoMasDeDosDecimales(campo, escrito);
    if (!platform::withinMoneyLimit(*importe))
        return pasaDelMaximo(campo, QStringLiteral("el importe a cuenta"));
    return {};
}

} // namespace forms::importes
