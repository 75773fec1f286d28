#include "platform/ShownDecimals.h"

#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/SpanishNumbers.h"
#include "platform/Variant.h"

#include <cmath>

namespace platform {

bool hasMoreDecimals(const QString& text, int decimals)
{
    const std::optional<double> number = parseSpanishNumber(text);
    if (!number || !std::isfinite(*number))
        return false;
    const ExactDecimal typed = ExactDecimal::fromDouble(*number);
    return !(typed.rounded(std::max(0, decimals)) == typed);
}

bool keepsMoreThan(const QString& text, std::optional<int> shownDecimals)
{
    return shownDecimals && hasMoreDecimals(text, *shownDecimals);
}

bool keepsMoreThanShown(const QString& text, const QString& pattern)
{
    return keepsMoreThan(text, patternDecimals(pattern));
}

bool isShownNumber(const QString& text, const QString& pattern)
{
    return IsNumeric(Variant(text)) && !keepsMoreThanShown(text, pattern);
}

} // namespace platform
