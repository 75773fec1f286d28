#include "platform/Money.h"

#include "platform/Rounding.h"
#include "platform/VbError.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.0)
        throw runtimeError(6);
    detail::DecimalDigits number = detail::toShortestDigits(value);
    detail::roundDecimalDigits(number, 4);
    // digits × 10^(point + 4 - count) ten-thousandths; at most 19 digits fit.
    std::int64_t count = 0;
    const int places = number.point + 4;
    for (int i = 0; i < places; ++i)
        count = count * 10 + (number.digitAt(i) - '0');
    return fromTenThousandths(number.negative ? -count : count);
}

// A whole number of cents below 2^53 divided by 100 is the double nearest
// to its decimal value.
double Money::eurosOfCents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

double Money::toDouble() const { return static_cast<double>(count_) / static_cast<double>(kScale); }

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    std::int64_t step = kScale;
    for (int i = decimals < 0 ? 0 : decimals; i > 0; --i)
        step /= 10;
    const std::int64_t whole = count_ / step;
    const std::int64_t rest = count_ % step;
    std::int64_t result = whole;
    if (2 * (rest < 0 ? -rest : rest) >= step)
        result += rest < 0 ? -1 : 1;
    return fromTenThousandths(result * step);
}

Money& Money::operator+=(Money other)
{
    if ((other.count_ > 0 && count_ > kMax - other.count_) || (other.count_ < 0 && count_ < kMin - other.count_))
        throw runtimeError(6);
    count_ += other.count_;
    return *this;
}

Money& Money::operator-=(Money other)
{
    if ((other.count_ < 0 && count_ > kMax + other.count_) || (other.count_ > 0 && count_ < kMin + other.count_))
        throw runtimeError(6);
    count_ -= other.count_;
    return *this;
}

} // namespace platform
