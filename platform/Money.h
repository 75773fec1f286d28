#pragma once
// Money as the run time's Currency type: a 64-bit count of ten-thousandths,
// so sums are exact. Amounts come in rounded half away from zero to four
// decimals on their decimal digits (see Rounding.h) and go out rounded the
// same way to the decimals shown.

#include <QString>
#include <compare>
#include <cstdint>

namespace platform {

class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    // The value rounded to four decimals, halves away from zero: 0.00005 ->
    // 0.0001, 2.67495 -> 2.675. Error 6 (overflow) beyond the Currency range
    // or for a value that is not finite.
    static Money fromDouble(double value);
    static constexpr Money fromTenThousandths(std::int64_t count)
    {
        Money m;
        m.count_ = count;
        return m;
    }

    // Whole cents in euros, the nearest double (1150 -> 11.5).
    static double eurosOfCents(std::int64_t cents);

    constexpr std::int64_t tenThousandths() const { return count_; }
    // The nearest double; its 15 significant digits give back the four
    // decimals exactly.
    double toDouble() const;
    // Rounded to `decimals` (0 to 4) places, halves away from zero.
    Money rounded(int decimals) const;
    // Whole cents of the amount rounded to two decimals.
    std::int64_t cents() const { return rounded(2).count_ / 100; }

    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    std::int64_t count_ = 0;
};

} // namespace platform
