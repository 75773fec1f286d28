/*
 * Turns typed text into a date by trying a strict eight-digit day, month, year form first and then
 * the general parseDateText reader.
 */
#include "platform/controls/TypedDate.h"

#include "platform/DateFunctions.h"

#include <QRegularExpression>

namespace platform::controls {

namespace {

constexpr int kMinYear = 100;

std::optional<QDate> eightDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(3).toInt();
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    // Example: "31022027" matches the pattern, but QDate(2027, 2, 31) is invalid, so it gives
    // nullopt. "01010099" gives year 99, which is below kMinYear and so is refused.
    if (year < kMinYear || !date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

bool isEightDigitDate(const QString& text)
{
    return eightDigits(text).has_value();
}

std::optional<QDate> readTypedDate(const QString& text)
{
    const QString typed = text.trimmed();
    // A colon marks a time of day, so such text is refused before parseDateText can read it.
    if (typed.isEmpty() || typed.contains(QLatin1Char(':')))
        return std::nullopt;
    if (const auto date = eightDigits(typed))
        return date;
    if (const auto parsed = parseDateText(typed))
        return parsed->date();
    return std::nullopt;
}

} // namespace platform::controls
