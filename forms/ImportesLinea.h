#pragma once
// The texts of a concept line's boxes (units, price, amount) as the line
// windows of profiles and payer invoices show them.

#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/Variant.h"

#include <QString>

#include <optional>

namespace forms::importes {

// An amount formatted "#,##0.00 €".
QString euros(const platform::Variant& amount);

// Units formatted "#,##0.00".
QString unidades(double n);

// The price cell of a concept list (its text as the list shows it) as
// "#,##0.00 €"; 0 when empty.
QString precioDeLista(const platform::Variant& cell);

// The largest amount a line, an invoice's total or an amount to pay may
// reach, either sign: every output holds it to the cent.
inline constexpr double kImporteMaximo = platform::kMoneyLimit;
inline const QString kImporteMaximoTexto = QStringLiteral("999.999.999,99 €");

// A box's text as the exact number typed; nothing when it is no finite
// number.
std::optional<platform::ExactDecimal> numeroExacto(const QString& texto);

// A stored value as its exact number; nothing when it is Null, empty, a
// text (whatever it reads) or no finite number.
std::optional<platform::ExactDecimal> numeroGuardado(const platform::Variant& valor);

// "Escriba el dato "Precio" correctamente: con él, el importe de la línea
// pasaría de 999.999.999,99 €." for `que` "el importe de la línea".
QString pasaDelMaximo(const QString& dato, const QString& que);

// The refusal of a line whose units × price (the boxes' texts) passes the
// largest amount: it names the price when the price may be changed and is
// the larger of the two, else the units. Nothing when the amount is within
// it or either is no number (the boxes' own checks answer for that).
struct RechazoLinea {
    bool porPrecio = false;
    QString texto;
};
std::optional<RechazoLinea> rechazoLinea(const QString& units, const QString& price, bool precioEditable,
                                         const QString& nombreUnidades = QStringLiteral("Nº Un."),
                                         const QString& nombrePrecio = QStringLiteral("Precio"));
// The same refusal for what `que` ("el total de la factura") would pass with
// this price and these units.
RechazoLinea rechazoPor(const platform::ExactDecimal& precio, const platform::ExactDecimal& unidades,
                        bool precioEditable, const QString& que,
                        const QString& nombreUnidades = QStringLiteral("Nº Un."),
                        const QString& nombrePrecio = QStringLiteral("Precio"));

} // namespace forms::importes
