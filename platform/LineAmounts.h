#pragma once
// The money of an invoice line: its taxable base and VAT from the unit
// price, the units, the VAT rate in percent and two flags (VAT exempt,
// prices include VAT), in exact decimal arithmetic on each value's shortest
// decimal form. Nothing is rounded here: an invoice rounds the sum of its
// lines' bases and the sum of their VAT once each.
//
// With A = price × units:
// - exempt (whatever the other flag and the rate): base A, VAT 0;
// - VAT included: base A × 100 / (100 + rate) (34 significant digits),
//   VAT base × rate / 100;
// - VAT added: base A, VAT A × rate / 100.
// The line's total is base + VAT.

#include "platform/ExactDecimal.h"

namespace platform {

struct LineAmounts {
    ExactDecimal base;
    ExactDecimal vat;

    ExactDecimal total() const { return base + vat; }
};

// Error 11 (division by zero) for a rate of -100 with VAT included.
LineAmounts lineAmounts(const ExactDecimal& price, const ExactDecimal& units, const ExactDecimal& rate,
                        bool exempt, bool vatIncluded);

// The same for an amount already multiplied out (units 1).
LineAmounts amountSplit(const ExactDecimal& amount, const ExactDecimal& rate, bool exempt, bool vatIncluded);

} // namespace platform
