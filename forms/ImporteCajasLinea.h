#pragma once
// The "Importe" box of a concept line's window (user concepts, profile
// concepts, invoice lines) from the line's exact values, not from the
// texts of its units and price boxes, which show them to two or four
// decimals: the box reads what its grid row and the window's total read.

#include "platform/ExactDecimal.h"

#include <QString>

#include <optional>

namespace platform::controls {
class BoundTextBox;
}

namespace forms::importes {

// The exact number a line's box stands for: its bound field's value while
// the box shows that value (a loaded number, to its format's decimals),
// else the box's text (typed, or set by code); nothing when it is no finite
// number.
std::optional<platform::ExactDecimal> valorDeCaja(platform::controls::BoundTextBox& caja);

// The exact price of a concept of the contract (CONCEPTOS.PRECIO_CONCEPTO),
// which the concept lists show to two decimals; without the concept or its
// number, the number of the price shown.
std::optional<platform::ExactDecimal> precioConcepto(const QString& empresa, const QString& contrato,
                                                     const QString& concepto, const QString& mostrado);

// units × price exactly, rounded once to cents, "#,##0.00 €"; 0 € when
// either is missing; empty past the largest amount.
QString importeLinea(const std::optional<platform::ExactDecimal>& unidades,
                     const std::optional<platform::ExactDecimal>& precio);

} // namespace forms::importes
