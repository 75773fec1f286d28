/*
 * Formats the texts of a concept line's boxes, turns typed texts and stored values into exact
 * decimals, and builds the refusal when units × price passes the money limit. numeroExacto and
 * numeroGuardado are the conversions the amount checks use. rechazoLinea applies rechazoPor to two
 * typed texts.
 */
#include "forms/ImportesLinea.h"

#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/Format.h"
#include "platform/ValueText.h"
#include "platform/VbError.h"

#include <cmath>

namespace forms::importes {

QString euros(const platform::Variant& amount)
{
    return platform::Format(amount, QStringLiteral("#,##0.00 €"));
}

QString unidades(double n)
{
    return platform::Format(platform::Variant(n), QStringLiteral("#,##0.00"));
}

QString precioDeLista(const platform::Variant& cell)
{
    const QString price = platform::textOrEmpty(cell);
    // An empty cell formats as zero; any other cell has its text converted to a double before
    // formatting.
    return euros(price.isEmpty() ? platform::Variant(0.0) : platform::Variant(platform::CDbl(platform::Variant(price))));
}

std::optional<platform::ExactDecimal> numeroExacto(const QString& texto)
{
    const platform::Variant v(texto);
    // Blank or non-numeric text is refused before any conversion is attempted.
    if (texto.trimmed().isEmpty() || !platform::IsNumeric(v))
        return std::nullopt;
    try {
        const double d = platform::CDbl(v);
        if (!std::isfinite(d))
            return std::nullopt;
        // The exact value is built from the double the text converts to.
        return platform::ExactDecimal::fromDouble(d);
    } catch (const platform::VbError&) {
        return std::nullopt; // past what a double holds
    }
}

std::optional<platform::ExactDecimal> numeroGuardado(const platform::Variant& valor)
{
    // A String-typed Variant is refused even if it reads as a number, so only values stored as
    // numbers count.
    if (valor.isNull() || valor.isEmpty() || valor.type() == platform::VarType::String ||
        !platform::IsNumeric(valor) || !std::isfinite(platform::CDbl(valor)))
        return std::nullopt;
    return platform::ExactDecimal::fromDouble(platform::CDbl(valor));
}

QString pasaDelMaximo(const QString& dato, const QString& que)
{
    return QStringLiteral("Escriba el dato \"") + dato + QStringLiteral("\" correctamente: con él, ") + que +
           QStringLiteral(" pasaría de ") + kImporteMaximoTexto + QStringLiteral(".");
}

std::optional<RechazoLinea> rechazoLinea(const QString& units, const QString& price, bool precioEditable,
                                         const QString& nombreUnidades, const QString& nombrePrecio)
{
    const auto u = numeroExacto(units);
    const auto p = numeroExacto(price);
    // No refusal when either text is no number or the product stays within the limit.
    if (!u || !p || platform::withinMoneyLimit(platform::lineAmount(*p, *u)))
        return std::nullopt;
    return rechazoPor(*p, *u, precioEditable, QStringLiteral("el importe de la línea"), nombreUnidades, nombrePrecio);
}

RechazoLinea rechazoPor(const platform::ExactDecimal& precio, const platform::ExactDecimal& unidades,
                        bool precioEditable, const QString& que, const QString& nombreUnidades,
                        const QString& nombrePrecio)
{
    const auto abs = [](const platform::ExactDecimal& x) { return x.isNegative() ? -x : x; };
    // The price is named only when it is editable and its magnitude is at least that of the units,
    // so a tie goes to the price. Example: price 5 and units 300.000.000 name the units. Example:
    // price 2.000.000 and units 600 name the price, if it is editable.
    const bool porPrecio = precioEditable && !(abs(precio) < abs(unidades));
    return RechazoLinea{porPrecio, pasaDelMaximo(porPrecio ? nombrePrecio : nombreUnidades, que)};
}

} // namespace forms::importes
