#pragma once
// The money of an invoice line: its taxable base and VAT from the unit
// price, the units, the VAT rate in percent and two flags (VAT exempt,
// prices include VAT), in exact decimal arithmetic on each value's shortest
// decimal form. lineAmounts and amountSplit round nothing; chargedAmounts
// rounds an invoice's (or one line's) figures to cents.
//
// With A = price × units:
// - exempt (whatever the other flag and the rate): base A, VAT 0;
// - VAT included: base A × 100 / (100 + rate) (34 significant digits),
//   VAT A − base (so the total is A itself);
// - VAT added: base A, VAT A × rate / 100.
// The line's total is base + VAT.

#include "platform/ExactDecimal.h"

#include <vector>

namespace platform {

struct LineAmounts {
    ExactDecimal base;
    ExactDecimal vat;

    ExactDecimal total() const { return base + vat; }
};

// price × units, exactly.
ExactDecimal lineAmount(const ExactDecimal& price, const ExactDecimal& units);

// Error 11 (division by zero) for a rate of -100 with VAT included.
LineAmounts lineAmounts(const ExactDecimal& price, const ExactDecimal& units, const ExactDecimal& rate,
                        bool exempt, bool vatIncluded);

// The same for an amount already multiplied out (units 1).
LineAmounts amountSplit(const ExactDecimal& amount, const ExactDecimal& rate, bool exempt, bool vatIncluded);

// What an amount of one rate and kind (an invoice's lines added, or one
// line) is charged, in cents, halves away from zero:
// - VAT included (not exempt): the total is the amount rounded once, the
//   base the exact base rounded once, the VAT the total less the base
//   (13,13 at 4 %: 12,63 + 0,50; the client pays the price);
// - otherwise: base and VAT each rounded once, the total the two added.
LineAmounts chargedAmounts(const ExactDecimal& amount, const ExactDecimal& rate, bool exempt, bool vatIncluded);

// What one line carries of what its invoice charges, the invoice's lines of
// its rate and kind taken in order: chargedAmounts of the amounts up to it
// (before + amount) less chargedAmounts of those before it (before). A
// share is in cents and shows base + VAT = total; the figures chargedAmounts
// rounds (base and total with VAT included, base and VAT otherwise) stay
// within a cent of the line's exact ones; an invoice's shares add up to what
// it charges.
LineAmounts chargedShare(const ExactDecimal& before, const ExactDecimal& amount, const ExactDecimal& rate,
                         bool exempt, bool vatIncluded);

// A line as priced: what lineAmounts takes.
struct PricedLine {
    ExactDecimal price;
    ExactDecimal units;
    ExactDecimal rate;
    bool exempt = false;
    bool vatIncluded = false;
};

// The lines' exact base, unrounded: their amounts added per rate and kind,
// each sum split once (the lines' 34-digit quotients added could fall short
// of a half the exact sum reaches).
ExactDecimal exactBase(const std::vector<PricedLine>& lines);

// The largest amount a line, an invoice or an amount on account may reach,
// in cents: 999.999.999,99 €.
inline constexpr long long kMoneyLimitCents = 99'999'999'999;
// The same in euros.
inline constexpr double kMoneyLimit = 999'999'999.99;

// True when value lies within ±999.999.999,99.
bool withinMoneyLimit(const ExactDecimal& value);

// What is left to collect of a total: the total less the amount on
// account, which counts at its cents (0,005 counts 0,01).
ExactDecimal amountToCollect(double total, double onAccount);

// True when chargedAmounts rounds the total rather than base and VAT.
inline bool chargesItsPrice(bool exempt, bool vatIncluded) { return vatIncluded && !exempt; }

} // namespace platform
