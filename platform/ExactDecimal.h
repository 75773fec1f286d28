#pragma once
// An exact decimal sum of doubles. Each double is read at its shortest
// decimal form (the digits that read back as the same double: 0.1 is 0.1,
// 1.7 / 1.21 is 1.4049586776859504) and added without any rounding, as a
// 128-bit coefficient times a power of ten. Rounding happens once, where an
// amount is rounded or shown: rounded() rounds halves away from zero on the
// exact digits; toDouble() is the double nearest to the exact value.
//
// A sum is exact while its digits fit 38 places; beyond that (1e20 plus
// 1e-20) the places below the 38th are rounded half away from zero.

#include <QString>

namespace platform {

class ExactDecimal {
public:
    ExactDecimal() = default;
    // The double's shortest decimal form. Error 6 (overflow) for a value
    // that is not finite.
    static ExactDecimal fromDouble(double value);

    ExactDecimal& operator+=(const ExactDecimal& other);
    friend ExactDecimal operator+(ExactDecimal a, const ExactDecimal& b) { return a += b; }
    ExactDecimal operator-() const;

    // Rounded to `decimals` places (>= 0), halves away from zero.
    ExactDecimal rounded(int decimals) const;
    // The nearest double.
    double toDouble() const;
    // Plain digits with a "." and no exponent, trailing zeros dropped
    // ("61.105", "-0.61", "0").
    QString toString() const;

    bool isZero() const { return coefficient_ == 0; }
    bool isNegative() const { return coefficient_ < 0; }
    friend bool operator==(const ExactDecimal& a, const ExactDecimal& b);

private:
    // value = coefficient_ × 10^exponent_
    __int128 coefficient_ = 0;
    int exponent_ = 0;

    void normalize();
};

} // namespace platform
