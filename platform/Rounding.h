#pragma once
// Rounding as the run time does it.
//
// Money and Format round halves away from zero on the value's shortest
// decimal form (the digits that read back as the same double, as
// ExactDecimal reads it), so 2.675 (stored as
// 2.67499999999999982236431605997495353221893310546875) still rounds to 2.68
// and every rounding of one value agrees on the last digit.
// The integer conversions (CInt, CLng, CByte) round halves to even instead.

#include <QString>
#include <string>

namespace platform {

// The value rounded to `decimals` (>= 0; negative counts as 0) decimals,
// halves away from zero, as plain digits: "." separator, exactly `decimals`
// digits after it (no point when 0), at least one digit before it, "-" for a
// negative result. A result that rounds to zero carries no sign.
// roundedDigits(2.675, 2) == "2.68", roundedDigits(-0.125, 2) == "-0.13",
// roundedDigits(-0.001, 2) == "0.00".
QString roundedDigits(double value, int decimals);

// The number that roundedDigits writes: the money rounding rule.
// roundHalfAwayFromZero(712.5, 0) == 713.
double roundHalfAwayFromZero(double value, int decimals);

// Banker's rounding of the binary value to a whole number (0.5 -> 0,
// 1.5 -> 2, 2.5 -> 2, -0.5 -> -0, -1.5 -> -2).
double roundHalfEven(double value);

namespace detail {

// A decimal number as digits: value = ±0.d1d2d3… × 10^point. `digits` holds
// no leading zeros (empty for zero) and no trailing zeros. Used by Format to
// place digits into pattern placeholders without going through text.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
    // The digit at position `index` counted from the first significant one
    // ('0' beyond the stored digits).
    char digitAt(int index) const
    {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
};

// The value written with 15 significant digits (0 for non-finite values),
// as CStr shows it.
DecimalDigits toDecimalDigits(double value);
// The value's shortest decimal form, what rounding reads.
DecimalDigits toShortestDigits(double value);

// Rounds to `decimals` places after the point, halves away from zero. A
// number that rounds to zero loses its sign.
void roundDecimalDigits(DecimalDigits& number, int decimals);

} // namespace detail

} // namespace platform
