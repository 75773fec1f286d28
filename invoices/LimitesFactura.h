#pragma once
// An invoice's total as its lines window and its own window check a typed
// value against the largest amount (forms/ImportesLinea.h): the stored
// lines' base and VAT, each summed exactly and rounded once, added.

#include "invoices/ConsultasDetallesFactura.h"
#include "platform/ExactDecimal.h"
#include "platform/Variant.h"

#include <optional>

namespace invoices::limites {

// A line as typed: its price and units (nothing when either is no number).
struct LineaTecleada {
    platform::ExactDecimal precio;
    platform::ExactDecimal unidades;
};

// The invoice's total with the stored line `orden` (Null: a new line) left
// out and `linea` added in its place; nothing when a stored value of the
// invoice or its run cannot be read or the total cannot be computed.
std::optional<platform::ExactDecimal> totalConLinea(const ClaveFacturaPagador& factura, const platform::Variant& orden,
                                                    const std::optional<LineaTecleada>& linea);

} // namespace invoices::limites
