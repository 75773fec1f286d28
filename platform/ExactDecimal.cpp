#include "platform/ExactDecimal.h"

#include "platform/VbError.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

namespace {

using Int = __int128;

// Coefficients stay below 10^kDigits, so two of them add without overflow.
constexpr int kDigits = 37;

Int pow10(int n)
{
    Int p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Int magnitude(Int c) { return c < 0 ? -c : c; }

int digitCount(Int c)
{
    Int m = magnitude(c);
    int n = 0;
    while (m > 0) {
        m /= 10;
        ++n;
    }
    return n;
}

// c / 10^n, halves away from zero.
Int dividedRounded(Int c, int n)
{
    if (n <= 0)
        return c;
    if (n > kDigits + 1)
        return 0;
    const Int p = pow10(n);
    Int q = c / p;
    const Int r = magnitude(c % p);
    if (2 * r >= p)
        q += c < 0 ? -1 : 1;
    return q;
}

std::string digitsOf(Int c)
{
    Int m = magnitude(c);
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m > 0);
    return text;
}

} // namespace

ExactDecimal ExactDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw runtimeError(6);
    // Shortest round trip, "d.ddddde±x".
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return fromScientific(buffer, written.ptr);
}

ExactDecimal ExactDecimal::fromFloat(float value)
{
    if (!std::isfinite(value))
        throw runtimeError(6);
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return fromScientific(buffer, written.ptr);
}

ExactDecimal ExactDecimal::fromInteger(long long value)
{
    ExactDecimal result;
    result.coefficient_ = value;
    result.normalize();
    return result;
}

ExactDecimal ExactDecimal::fromScientific(const char* p, const char* end)
{
    ExactDecimal result;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    Int coefficient = 0;
    int fraction = -1;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        coefficient = coefficient * 10 + (*p - '0');
        ++fraction;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        if (*p == '+')
            ++p;
        std::from_chars(p, end, exponent);
    }
    result.coefficient_ = negative ? -coefficient : coefficient;
    result.exponent_ = exponent - fraction;
    result.normalize();
    return result;
}

ExactDecimal& ExactDecimal::operator+=(const ExactDecimal& other)
{
    if (other.isZero())
        return *this;
    if (isZero()) {
        *this = other;
        return *this;
    }
    // The finest common exponent both coefficients can be written in.
    int target = std::min(exponent_, other.exponent_);
    target = std::max(target, exponent_ + digitCount(coefficient_) - kDigits);
    target = std::max(target, other.exponent_ + digitCount(other.coefficient_) - kDigits);
    const auto at = [target](Int c, int exponent) {
        return exponent >= target ? c * pow10(exponent - target) : dividedRounded(c, target - exponent);
    };
    coefficient_ = at(coefficient_, exponent_) + at(other.coefficient_, other.exponent_);
    exponent_ = target;
    if (magnitude(coefficient_) >= pow10(kDigits)) {
        coefficient_ = dividedRounded(coefficient_, 1);
        ++exponent_;
    }
    normalize();
    return *this;
}

ExactDecimal ExactDecimal::operator-() const
{
    ExactDecimal result = *this;
    result.coefficient_ = -coefficient_;
    return result;
}

ExactDecimal& ExactDecimal::operator*=(const ExactDecimal& other)
{
    if (isZero() || other.isZero()) {
        *this = ExactDecimal();
        return *this;
    }
    // Drop the longer factor's last places until the product fits.
    ExactDecimal a = *this;
    ExactDecimal b = other;
    while (digitCount(a.coefficient_) + digitCount(b.coefficient_) > kDigits) {
        ExactDecimal& longer = digitCount(a.coefficient_) >= digitCount(b.coefficient_) ? a : b;
        longer.coefficient_ = dividedRounded(longer.coefficient_, 1);
        ++longer.exponent_;
    }
    coefficient_ = a.coefficient_ * b.coefficient_;
    exponent_ = a.exponent_ + b.exponent_;
    normalize();
    return *this;
}

ExactDecimal operator/(const ExactDecimal& a, const ExactDecimal& b)
{
    if (b.isZero())
        throw runtimeError(11);
    ExactDecimal result;
    if (a.isZero())
        return result;
    constexpr int kQuotientDigits = 34;
    const Int divisor = magnitude(b.coefficient_);
    Int remainder = magnitude(a.coefficient_);
    Int quotient = remainder / divisor;
    remainder %= divisor;
    int exponent = a.exponent_ - b.exponent_;
    // Long division, one digit at a time; the remainder stays below the
    // divisor, so ten times it still fits.
    while (remainder != 0 && digitCount(quotient) < kQuotientDigits) {
        remainder *= 10;
        quotient = quotient * 10 + remainder / divisor;
        remainder %= divisor;
        --exponent;
    }
    result.coefficient_ = a.isNegative() != b.isNegative() ? -quotient : quotient;
    result.exponent_ = exponent;
    result.normalize();
    return result;
}

ExactDecimal ExactDecimal::rounded(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (exponent_ >= -decimals)
        return *this;
    ExactDecimal result;
    result.coefficient_ = dividedRounded(coefficient_, -decimals - exponent_);
    result.exponent_ = -decimals;
    result.normalize();
    return result;
}

double ExactDecimal::toDouble() const
{
    if (isZero())
        return 0.0;
    const std::string text = (isNegative() ? "-" : "") + digitsOf(coefficient_) + "e" + std::to_string(exponent_);
    double value = 0.0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec == std::errc::result_out_of_range)
        throw runtimeError(6);
    return value;
}

QString ExactDecimal::toString() const
{
    std::string digits = digitsOf(coefficient_);
    if (exponent_ >= 0) {
        if (!isZero())
            digits.append(static_cast<std::size_t>(exponent_), '0');
    } else {
        const int places = -exponent_;
        if (static_cast<int>(digits.size()) <= places)
            digits.insert(0, static_cast<std::size_t>(places - static_cast<int>(digits.size()) + 1), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
    }
    return QString::fromLatin1((isNegative() ? "-" : "") + digits);
}

bool operator==(const ExactDecimal& a, const ExactDecimal& b)
{
    return a.coefficient_ == b.coefficient_ && a.exponent_ == b.exponent_;
}

void ExactDecimal::normalize()
{
    if (coefficient_ == 0) {
        exponent_ = 0;
        return;
    }
    while (coefficient_ % 10 == 0) {
        coefficient_ /= 10;
        ++exponent_;
    }
}

} // namespace platform
