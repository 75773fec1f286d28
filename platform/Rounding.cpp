#include "platform/Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace detail {

namespace {

// `value` in scientific notation, "d.ddde±x", with `precision` digits after
// the point, or the shortest that reads back when precision < 0.
DecimalDigits decimalDigits(double value, int precision)
{
    DecimalDigits result;
    if (!std::isfinite(value) || value == 0.0)
        return result;
    result.negative = value < 0;

    char buffer[40];
    const auto written = precision < 0
        ? std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific)
        : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, precision);
    const char* end = written.ptr;
    const char* e = buffer;
    while (e < end && *e != 'e')
        ++e;
    result.digits.reserve(15);
    for (const char* p = buffer; p < e; ++p) {
        if (*p != '.')
            result.digits.push_back(*p);
    }
    int exponent = 0;
    const char* expStart = e + 1;
    if (expStart < end && *expStart == '+')
        ++expStart;
    std::from_chars(expStart, end, exponent);
    result.point = exponent + 1;

    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

} // namespace

DecimalDigits toDecimalDigits(double value) { return decimalDigits(value, 14); }

DecimalDigits toShortestDigits(double value) { return decimalDigits(value, -1); }

void roundDecimalDigits(DecimalDigits& number, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    const int keep = number.point + decimals;
    const int size = static_cast<int>(number.digits.size());
    if (keep >= size)
        return;
    if (keep < 0) {
        number = DecimalDigits{};
        return;
    }
    const bool up = number.digits[keep] >= '5';
    number.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && number.digits[i] == '9') {
            number.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[i];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.point;
        }
    }
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number = DecimalDigits{};
}

} // namespace detail

QString roundedDigits(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    detail::DecimalDigits number = detail::toShortestDigits(value);
    detail::roundDecimalDigits(number, decimals);

    const int intDigits = number.point > 0 ? number.point : 1;
    QString text;
    text.reserve(1 + intDigits + 1 + decimals);
    if (number.negative)
        text.append(QLatin1Char('-'));
    if (number.point > 0) {
        for (int i = 0; i < number.point; ++i)
            text.append(QLatin1Char(number.digitAt(i)));
    } else {
        text.append(QLatin1Char('0'));
    }
    if (decimals > 0) {
        text.append(QLatin1Char('.'));
        for (int i = 0; i < decimals; ++i)
            text.append(QLatin1Char(number.digitAt(number.point + i)));
    }
    return text;
}

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    detail::DecimalDigits number = detail::toShortestDigits(value);
    detail::roundDecimalDigits(number, decimals);
    if (number.isZero())
        return 0.0;

    // digits × 10^(point - count), read back exactly.
    char buffer[48];
    char* p = buffer;
    if (number.negative)
        *p++ = '-';
    for (char c : number.digits)
        *p++ = c;
    *p++ = 'e';
    const auto written = std::to_chars(p, buffer + sizeof buffer,
                                       number.point - static_cast<int>(number.digits.size()));
    double result = 0.0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    double result;
    if (diff < 0.5)
        result = lower;
    else if (diff > 0.5)
        result = lower + 1.0;
    else
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    if (result == 0.0)
        return std::copysign(0.0, value);
    return result;
}

} // namespace platform
