#pragma once
// Exact decimal arithmetic on doubles. Each double is read at its shortest
// decimal form (the digits that read back as the same double: 0.1 is 0.1,
// 1.7 / 1.21 is 1.4049586776859504) and kept as a 128-bit coefficient times
// a power of ten. Sums, differences and products are exact; a quotient keeps
// 34 significant digits (cut, not rounded, so that it never lands on a half
// it does not reach). Rounding happens once, where an amount is rounded or
// shown: rounded() rounds halves away from zero on the exact digits;
// toDouble() is the double nearest to the exact value.
//
// A sum or product is exact while its digits fit 37 places; beyond that
// (1e20 plus 1e-20) the places below are rounded half away from zero.

#include <QString>

namespace platform {

class ExactDecimal {
public:
    ExactDecimal() = default;
    // The double's shortest decimal form. Error 6 (overflow) for a value
    // that is not finite.
    static ExactDecimal fromDouble(double value);
    // The single's shortest decimal form (7.3f is 7.3, not the double
    // 7.300000190734863 it widens to).
    static ExactDecimal fromFloat(float value);
    static ExactDecimal fromInteger(long long value);

    ExactDecimal& operator+=(const ExactDecimal& other);
    friend ExactDecimal operator+(ExactDecimal a, const ExactDecimal& b) { return a += b; }
    ExactDecimal operator-() const;
    friend ExactDecimal operator-(ExactDecimal a, const ExactDecimal& b) { return a += -b; }
    ExactDecimal& operator*=(const ExactDecimal& other);
    friend ExactDecimal operator*(ExactDecimal a, const ExactDecimal& b) { return a *= b; }
    // 34 significant digits of the quotient, cut toward zero. Error 11
    // (division by zero) for a zero divisor.
    friend ExactDecimal operator/(const ExactDecimal& a, const ExactDecimal& b);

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
    friend bool operator<(const ExactDecimal& a, const ExactDecimal& b) { return (a - b).isNegative(); }

private:
    // value = coefficient_ × 10^exponent_
    __int128 coefficient_ = 0;
    int exponent_ = 0;

    void normalize();
    static ExactDecimal fromScientific(const char* begin, const char* end);
};

} // namespace platform
