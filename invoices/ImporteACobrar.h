#pragma once
// The amount of a payer invoice still to collect: its total less the amount
// paid on account.

#include "platform/Variant.h"

#include <QString>

#include <optional>

namespace invoices {

// An amount on account counts at its cents, rounded once, halves away from
// zero (0,005 counts 0,01).
double enCentimos(double importe);

// The amount on account of a stored value or of a typed text, at its cents:
// 0 when empty or not a number.
double importeACuenta(const platform::Variant& valor);

// "0" when the invoice has no lines (no total); otherwise total - aCuenta,
// exactly, rounded once to cents, as "#,##0.00 €", negative with its sign.
QString importeACobrar(const std::optional<double>& total, double aCuenta);

} // namespace invoices
