/*
 * Formats a Variant through a pattern string. Format() classifies the pattern with traitsOf as
 * yes/no, text, date or number and hands it to formatText, formatDate or formatNumber. Every stage
 * walks the pattern with Reader, which yields quoted texts and backslash escapes as literals and
 * everything else one character at a time. splitSections cuts up to four ";"-separated sections:
 * positive, negative, zero and null. Output uses "," as decimal point, "." as group separator and
 * Spanish day and month names.
 */
#include "platform/Format.h"

#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/Rounding.h"
#include "platform/ShownDecimals.h"
#include "platform/SpanishNames.h"
#include "platform/SpanishNumbers.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// ---------------------------------------------------------------------------
// Pattern reading

// One piece of a pattern: a quoted or escaped text (`literal`), or a single
// pattern character.
struct Item {
    // True for a quoted or escaped text, which is copied as it stands and never read as a pattern
    // character.
    bool literal = false;
    // A view into the pattern itself, so the pattern must outlive the item.
    QStringView text;
    QChar ch() const { return text.isEmpty() ? QChar() : text.front(); }
};

// A cursor over a pattern. position() is the index just after the last item read, so a
// one-character item sits at position() - 1; splitSections and unspanishPattern rely on this.
class Reader {
public:
    explicit Reader(QStringView pattern) : p_(pattern) {}

    bool next(Item& item)
    {
        if (i_ >= p_.size())
            return false;
        const QChar c = p_[i_];
        // An unclosed quote runs to the end: for `"abc` the literal is "abc" and the cursor stops
        // at the end.
        if (c == u'"') {
            qsizetype close = p_.indexOf(u'"', i_ + 1);
            if (close < 0)
                close = p_.size();
            item = {true, p_.mid(i_ + 1, close - i_ - 1)};
            i_ = std::min(close + 1, p_.size());
        } else if (c == u'\\') {
            // A trailing backslash gives an empty literal.
            item = {true, i_ + 1 < p_.size() ? p_.mid(i_ + 1, 1) : QStringView()};
            i_ = std::min(i_ + 2, p_.size());
        } else {
            item = {false, p_.mid(i_, 1)};
            ++i_;
        }
        return true;
    }

    // The raw character `offset` places after the last one read (null past the end).
    QChar ahead(qsizetype offset = 0) const
    {
        const qsizetype k = i_ + offset;
        return k < p_.size() ? p_[k] : QChar();
    }
    void skip(qsizetype count) { i_ = std::min(i_ + count, p_.size()); }
    qsizetype position() const { return i_; }

private:
    QStringView p_;
    qsizetype i_ = 0;
};

using Sections = QVarLengthArray<QStringView, 4>;

Sections splitSections(QStringView pattern)
{
    // A ";" inside quotes does not split. After the fourth ";" the rest is dropped: "a;b;c;d;e"
    // gives a, b, c and d.
    Sections sections;
    Reader reader(pattern);
    Item item;
    qsizetype start = 0;
    while (reader.next(item)) {
        if (!item.literal && item.ch() == u';') {
            // position() - 1 is the ";" itself, which the section leaves out.
            sections.append(pattern.mid(start, reader.position() - 1 - start));
            start = reader.position();
            if (sections.size() == 4)
                return sections;
        }
    }
    sections.append(pattern.mid(start));
    return sections;
}

char16_t lower(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII-only lowering, so pattern letters compare case-insensitively without depending on the
    // locale.
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 32) : u;
}

bool isDateLetter(QChar c)
{
    switch (lower(c)) {
    case u'd': case u'm': case u'y': case u'h': case u'n': case u's': case u'w': case u'q':
        return true;
    default:
        return false;
    }
}

// "AM/PM", "am/pm", "A/P" or "a/p" at the reader's current character
// (already read as `first`): the length of the marker, 0 when none.
qsizetype amPmMarker(QChar first, const Reader& reader)
{
    if (lower(first) != u'a')
        return 0;
    // The reader has already consumed `first`, so ahead(0) is the character after it. "AM/PM"
    // needs four more characters and is 5 long in all; "A/P" is 3.
    if (lower(reader.ahead(0)) == u'm' && reader.ahead(1) == u'/' && lower(reader.ahead(2)) == u'p'
        && lower(reader.ahead(3)) == u'm')
        return 5;
    if (reader.ahead(0) == u'/' && lower(reader.ahead(1)) == u'p')
        return 3;
    return 0;
}

// Which kinds of character appear outside literals; Format picks text, date or number formatting
// from them.
struct PatternTraits {
    bool digitPlaceholder = false;
    bool dateLetter = false;
    bool textPlaceholder = false;
    bool caseMark = false;
};

PatternTraits traitsOf(QStringView pattern)
{
    PatternTraits traits;
    Reader reader(pattern);
    Item item;
    while (reader.next(item)) {
        if (item.literal)
            continue;
        const QChar c = item.ch();
        // Any letter outside quotes counts, so an unquoted "s" also sets dateLetter; Format still
        // treats the pattern as numeric whenever digitPlaceholder is set.
        if (c == u'0' || c == u'#')
            traits.digitPlaceholder = true;
        else if (c == u'@' || c == u'&')
            traits.textPlaceholder = true;
        else if (c == u'<' || c == u'>')
            traits.caseMark = true;
        else if (isDateLetter(c) || amPmMarker(c, reader) > 0)
            traits.dateLetter = true;
    }
    return traits;
}

void appendDigits(QString& out, long long number, int width)
{
    char buffer[24];
    int n = 0;
    // The magnitude is taken in unsigned arithmetic so that the most negative long long still has
    // one.
    unsigned long long u = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                      : static_cast<unsigned long long>(number);
    do {
        buffer[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (number < 0)
        out.append(QLatin1Char('-'));
    // The width pads digits only and the sign comes first: -5 with width 3 gives "-005".
    for (int k = n; k < width; ++k)
        out.append(QLatin1Char('0'));
    while (n > 0)
        out.append(QLatin1Char(buffer[--n]));
}

// ---------------------------------------------------------------------------
// Numbers

// A numeric pattern's Spanish spelling ("#.##0,00") read as "#,##0.00".
QString unspanishPattern(const QString& pattern)
{
    qsizetype lastPoint = -1;
    qsizetype lastComma = -1;
    {
        Reader reader(pattern);
        Item item;
        while (reader.next(item)) {
            if (item.literal)
                continue;
            if (item.ch() == u'.')
                lastPoint = reader.position() - 1;
            else if (item.ch() == u',')
                lastComma = reader.position() - 1;
        }
    }
    // Swaps only when the last "." comes before the last ",": "#.##0,00" becomes "#,##0.00".
    // "#,##0.00", "#,##0" and "0.00" are returned unchanged.
    if (lastPoint < 0 || lastComma < lastPoint)
        return pattern;

    QString swapped = pattern;
    Reader reader(pattern);
    Item item;
    while (reader.next(item)) {
        if (item.literal)
            continue;
        // The copy has the original's length, so the item's index in the pattern is its index in
        // the copy; literals keep their "." and ",".
        const qsizetype at = reader.position() - 1;
        if (item.ch() == u'.')
            swapped[at] = u',';
        else if (item.ch() == u',')
            swapped[at] = u'.';
    }
    return swapped;
}

enum class Part { Whole, Fraction, Exponent };

// What a numeric section asks for, read before any digit is placed.
struct NumericLayout {
    // "0" and "#" met before the point or exponent.
    int wholePlaceholders = 0;
    int firstZero = -1;              // index of the leftmost whole "0"
    QVarLengthArray<char, 16> fraction; // '0' or '#' per decimal placeholder
    // Whether a "." appears, even with no decimal placeholder after it.
    bool point = false;
    // Set when a comma lies between whole placeholders.
    bool grouping = false;
    int thousandsScale = 0;          // trailing commas: divide by 1000 each
    int percents = 0;
    bool scientific = false;
    bool exponentPlus = false;
    int exponentZeros = 0;
};

bool isExponentMark(QChar c, const Reader& reader)
{
    // An "E" not followed by a sign is ordinary text.
    return (c == u'E' || c == u'e') && (reader.ahead() == u'+' || reader.ahead() == u'-');
}

NumericLayout layoutOf(QStringView section)
{
    NumericLayout layout;
    Part part = Part::Whole;
    int pendingCommas = 0;
    Reader reader(section);
    Item item;
    while (reader.next(item)) {
        if (item.literal)
            continue;
        const QChar c = item.ch();
        const bool placeholder = c == u'0' || c == u'#';
        // A "%" counts in any part of the section.
        if (c == u'%') {
            ++layout.percents;
            continue;
        }
        switch (part) {
        case Part::Whole:
            if (placeholder) {
                if (c == u'0' && layout.firstZero < 0)
                    layout.firstZero = layout.wholePlaceholders;
                ++layout.wholePlaceholders;
                // A comma means grouping only when a placeholder follows it: in "#,##0" one comma
                // is pending when the next "#" arrives. Commas before the first placeholder are
                // ignored.
                if (pendingCommas > 0)
                    layout.grouping = true;
                pendingCommas = 0;
            } else if (c == u',') {
                if (layout.wholePlaceholders > 0)
                    ++pendingCommas;
            } else if (c == u'.') {
                layout.point = true;
                part = Part::Fraction;
            } else if (isExponentMark(c, reader)) {
                layout.scientific = true;
                layout.exponentPlus = reader.ahead() == u'+';
                // The sign is consumed here so that it is not read again as a pattern character.
                reader.skip(1);
                part = Part::Exponent;
            }
            // Commas still pending at the point or exponent scale the number: "0,.00" divides by
            // 1000.
            if (part != Part::Whole) {
                layout.thousandsScale += pendingCommas;
                pendingCommas = 0;
            }
            break;
        case Part::Fraction:
            if (placeholder) {
                layout.fraction.append(static_cast<char>(c.unicode()));
            } else if (isExponentMark(c, reader)) {
                layout.scientific = true;
                layout.exponentPlus = reader.ahead() == u'+';
                reader.skip(1);
                part = Part::Exponent;
            }
            break;
        case Part::Exponent:
            // Only "0" sets the exponent's minimum width; "#" there adds nothing.
            if (c == u'0')
                ++layout.exponentZeros;
            break;
        }
    }
    // Commas at the very end also scale: "#,##0,," divides by a million.
    layout.thousandsScale += pendingCommas;
    return layout;
}

// Formats the absolute value of `value` with one section. `zero` tells
// whether it rounded to zero.
QString formatNumberSection(double value, QStringView section, bool& zero)
{
    const NumericLayout layout = layoutOf(section);
    const int decimals = static_cast<int>(layout.fraction.size());

    detail::DecimalDigits number = detail::toShortestDigits(std::fabs(value));
    // The sign is dropped because formatNumber adds "-" or picks the negative section itself.
    number.negative = false;
    if (!number.isZero())
        number.point += 2 * layout.percents - 3 * layout.thousandsScale;

    int exponent = 0;
    if (layout.scientific) {
        // Digits before the point in scientific form: the whole placeholders from the leftmost "0"
        // on, or all of them when there is no "0". For 1234 with "0.00E+00" that is 1, so the
        // exponent is 3 and the digits 1.234 round to "1,23E+03".
        const int wholeDigits = std::max(1, layout.wholePlaceholders - std::max(0, layout.firstZero));
        if (!number.isZero()) {
            exponent = number.point - wholeDigits;
            number.point = wholeDigits;
            detail::roundDecimalDigits(number, decimals);
            if (number.point > wholeDigits) { // 9,99 -> 10,0: one more power of ten
                ++exponent;
                number.point = wholeDigits;
            }
        }
    } else {
        detail::roundDecimalDigits(number, decimals);
    }
    zero = number.isZero();

    // Whole part: the digits, padded with zeros up to the leftmost "0".
    const int wholeCount = std::max(0, number.point);
    const int placeholders = layout.wholePlaceholders;
    // Whole digits forced by "0" placeholders: "#,##0.0" has firstZero 3 of 4, so at least one
    // digit, and 0.5 shows "0,5".
    const int minimum = layout.firstZero >= 0 ? placeholders - layout.firstZero : 0;
    const int shown = std::max(wholeCount, minimum);
    auto wholeDigit = [&](int fromRight) {
        // Places past the number's own whole digits are padded with '0'.
        return fromRight < wholeCount ? number.digitAt(wholeCount - 1 - fromRight) : '0';
    };

    // Decimals shown: trailing "#" drop trailing zeros.
    int decimalsShown = decimals;
    // Trailing "#" decimals drop zero digits from the right until a nonzero digit or a "0"
    // placeholder: 2.5 with "0.0#" shows "2,5".
    while (decimalsShown > 0 && layout.fraction[decimalsShown - 1] == '#'
           && number.digitAt(number.point + decimalsShown - 1) == '0')
        --decimalsShown;

    QString out;
    out.reserve(section.size() + shown + shown / 3 + decimals + 8);

    auto appendWholeDigit = [&](int fromRight) {
        out.append(QLatin1Char(wholeDigit(fromRight)));
        // A "." follows each digit whose place from the right is a positive multiple of three:
        // 1234567 gives "1.234.567".
        if (layout.grouping && fromRight > 0 && fromRight % 3 == 0)
            out.append(QLatin1Char('.'));
    };
    auto appendLooseWholeDigits = [&] {
        for (int k = shown - 1; k >= 0; --k)
            appendWholeDigit(k);
    };

    // A section with no whole placeholder still shows whole digits: before the point or exponent
    // if there is one, otherwise at the start. 0.5 with ".00" has no whole digit and gives ",50".
    const bool looseWhole = placeholders == 0;
    bool looseWritten = false;
    if (looseWhole && !layout.point && !layout.scientific) {
        appendLooseWholeDigits();
        looseWritten = true;
    }

    Part part = Part::Whole;
    int wholeIndex = 0;
    int fractionIndex = 0;
    bool exponentWritten = false;
    Reader reader(section);
    Item item;
    while (reader.next(item)) {
        if (item.literal) {
            out.append(item.text);
            continue;
        }
        const QChar c = item.ch();
        const bool placeholder = c == u'0' || c == u'#';
        if (part == Part::Whole) {
            if (placeholder) {
                const int fromRight = placeholders - 1 - wholeIndex;
                // The first whole placeholder also writes every digit that has no placeholder of
                // its own: 12345 with "#0" writes "1234" here and "5" at the second placeholder.
                if (wholeIndex == 0) {
                    for (int k = shown - 1; k >= fromRight; --k)
                        appendWholeDigit(k);
                } else if (fromRight < shown) {
                    appendWholeDigit(fromRight);
                }
                ++wholeIndex;
                continue;
            }
            // Grouping was settled in layoutOf, so commas themselves write nothing.
            if (c == u',')
                continue;
            if (c == u'.' || isExponentMark(c, reader)) {
                if (looseWhole && !looseWritten) {
                    appendLooseWholeDigits();
                    looseWritten = true;
                }
                if (c == u'.') {
                    // The pattern's "." becomes the decimal comma in the output.
                    out.append(QLatin1Char(','));
                    part = Part::Fraction;
                    continue;
                }
            }
        } else if (part == Part::Fraction) {
            if (placeholder) {
                if (fractionIndex < decimalsShown)
                    out.append(QLatin1Char(number.digitAt(number.point + fractionIndex)));
                ++fractionIndex;
                continue;
            }
            if (c == u',')
                continue;
        } else {
            if (placeholder) {
                // The first exponent placeholder writes every exponent digit, padded to
                // exponentZeros; later ones write nothing. An exponent of 123 with "E+00" gives
                // "123".
                if (!exponentWritten) {
                    appendDigits(out, std::abs(exponent), layout.exponentZeros);
                    exponentWritten = true;
                }
                continue;
            }
        }
        // "-" is written for a negative exponent with "E-" or "E+"; "+" only with "E+". 0.0012
        // with "0.0E-00" gives "1,2E-03", and 1200 gives "1,2E03".
        if (part != Part::Exponent && isExponentMark(c, reader)) {
            out.append(c);
            const bool plus = reader.ahead() == u'+';
            if (exponent < 0)
                out.append(QLatin1Char('-'));
            else if (plus)
                out.append(QLatin1Char('+'));
            reader.skip(1);
            part = Part::Exponent;
            continue;
        }
        // Anything else, such as "%" or a space, is copied as it stands.
        out.append(c);
    }
    return out;
}

QString formatNumber(double value, QStringView pattern)
{
    const Sections sections = splitSections(pattern);
    auto section = [&](int index) {
        return index < sections.size() ? sections[index] : QStringView();
    };

    auto formatZero = [&] {
        bool unused = false;
        const QStringView zeroSection = section(2);
        // With no zero section, zero goes through the first one.
        return formatNumberSection(0.0, zeroSection.isEmpty() ? section(0) : zeroSection, unused);
    };

    if (value == 0.0)
        return formatZero();

    bool zero = false;
    QString text;
    if (value < 0) {
        const QStringView negative = section(1);
        // With no negative section, the first section is used and a "-" is prepended. A negative
        // section gets the absolute value and supplies its own marks: "0;(0)" shows -5 as "(5)".
        if (negative.isEmpty()) {
            text = formatNumberSection(value, section(0), zero);
            if (!zero)
                text.prepend(QLatin1Char('-'));
        } else {
            text = formatNumberSection(value, negative, zero);
        }
    } else {
        text = formatNumberSection(value, section(0), zero);
    }
    // A value that rounds to zero is redone through the zero section, so it never shows a minus
    // sign or the negative section.
    return zero ? formatZero() : text;
}

QString formatNull(QStringView pattern)
{
    const Sections sections = splitSections(pattern);
    // Only a non-empty fourth section gives Null any text.
    if (sections.size() < 4 || sections[3].isEmpty())
        return QString();
    bool unused = false;
    return formatNumberSection(0.0, sections[3], unused);
}

// ---------------------------------------------------------------------------
// Dates

void appendShortDate(QString& out, const QDate& date)
{
    appendDigits(out, date.day(), 2);
    out.append(QLatin1Char('/'));
    appendDigits(out, date.month(), 2);
    out.append(QLatin1Char('/'));
    appendDigits(out, date.year(), 4);
}

// dayOfWeek runs from Monday 1 to Sunday 7; this gives Sunday 1 through Saturday 7.
int weekdayFromSunday(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

int weekOfYear(const QDate& date)
{
    const int offset = QDate(date.year(), 1, 1).dayOfWeek() % 7; // Sunday = 0
    // Week 1 holds 1 January and weeks start on Sunday. If 1 January is a Wednesday (offset 3), 5
    // January, a Sunday, gives (4 + 3) / 7 + 1 = 2.
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

void appendDateToken(QString& out, const QDate& date, const QTime& time, QChar letter, int count,
                     bool minutes, bool twelveHour)
{
    switch (lower(letter)) {
    case u'd':
        // "d" and "dd" give the day, "ddd" and "dddd" the weekday, "ddddd" dd/mm/yyyy, and
        // "dddddd" the long date.
        if (count <= 2)
            appendDigits(out, date.day(), count);
        else if (count == 3)
            out.append(spanishWeekdayAbbreviation(weekdayFromSunday(date)));
        else if (count == 4)
            out.append(spanishWeekdayName(weekdayFromSunday(date)));
        else if (count == 5)
            appendShortDate(out, date);
        else {
            out.append(spanishWeekdayName(weekdayFromSunday(date)));
            out.append(QLatin1String(", "));
            appendDigits(out, date.day(), 1);
            out.append(QLatin1String(" de "));
            out.append(spanishMonthName(date.month()));
            out.append(QLatin1String(" de "));
            appendDigits(out, date.year(), 4);
        }
        break;
    case u'w':
        // "w" is the weekday and "ww" the week of the year.
        appendDigits(out, count == 1 ? weekdayFromSunday(date) : weekOfYear(date), 1);
        break;
    case u'm':
        // The caller decides whether "m" or "mm" means minutes.
        if (minutes)
            appendDigits(out, time.minute(), count);
        else if (count <= 2)
            appendDigits(out, date.month(), count);
        else if (count == 3)
            out.append(spanishMonthAbbreviation(date.month()));
        else
            out.append(spanishMonthName(date.month()));
        break;
    case u'q':
        appendDigits(out, (date.month() - 1) / 3 + 1, 1);
        break;
    case u'y':
        // "y" is the day of the year, "yy" two year digits, and "yyyy" the full year.
        if (count == 1)
            appendDigits(out, date.dayOfYear(), 1);
        else if (count == 2)
            appendDigits(out, date.year() % 100, 2);
        else
            appendDigits(out, date.year(), 4);
        break;
    case u'h': {
        int hour = time.hour();
        // On a 12-hour clock, hours 0 and 12 show as 12 and 13 as 1.
        if (twelveHour) {
            hour %= 12;
            if (hour == 0)
                hour = 12;
        }
        appendDigits(out, hour, count);
        break;
    }
    case u'n':
        appendDigits(out, time.minute(), count);
        break;
    case u's':
        appendDigits(out, time.second(), count);
        break;
    default:
        break;
    }
}

// The most letters of one kind a token takes.
int longestToken(char16_t letter)
{
    // A longer run starts a new token: "ddddddd" gives the long date followed by the day digits.
    switch (letter) {
    case u'd': return 6;
    case u'm':
    case u'y': return 4;
    case u'q': return 1;
    default: return 2;
    }
}

QString formatDate(DateValue value, QStringView pattern)
{
    const QDate date = value.date();
    const QTime time = value.time();

    // Any am/pm marker, even one placed after the hours, switches every "h" in the pattern to the
    // 12-hour clock.
    bool twelveHour = false;
    {
        Reader reader(pattern);
        Item item;
        while (reader.next(item)) {
            if (!item.literal && amPmMarker(item.ch(), reader) > 0)
                twelveHour = true;
        }
    }

    QString out;
    out.reserve(pattern.size() + 16);
    bool afterHour = false;
    Reader reader(pattern);
    Item item;
    while (reader.next(item)) {
        if (item.literal) {
            out.append(item.text);
            continue;
        }
        const QChar c = item.ch();
        if (const qsizetype marker = amPmMarker(c, reader)) {
            const bool pm = time.hour() >= 12;
            if (marker == 5) {
                // The marker's own letters are copied in the case written: "AM/PM" gives "AM" or
                // "PM", and "a/p" gives "a" or "p". The view points into the pattern, so data() +
                // 3 reaches "PM".
                const QStringView word = pm ? QStringView(item.text.data() + 3, 2)
                                            : QStringView(item.text.data(), 2);
                out.append(word);
            } else {
                out.append(pm ? reader.ahead(1) : c);
            }
            // The marker's first character was already read, so only the rest is skipped.
            reader.skip(marker - 1);
            afterHour = false;
            continue;
        }
        // Literals and other characters leave afterHour as it is, so the "mm" in "hh:mm" still
        // means minutes.
        if (!isDateLetter(c)) {
            out.append(c);
            continue;
        }
        const char16_t letter = lower(c);
        int count = 1;
        const int longest = longestToken(letter);
        while (count < longest && lower(reader.ahead()) == letter) {
            reader.skip(1);
            ++count;
        }
        // For example, 1 February 2024 gives "24" and then "32".
        if (letter == u'y' && count == 3) { // "yyy": "yy" then "y"
            appendDateToken(out, date, time, c, 2, false, twelveHour);
            count = 1;
        }
        // "m" and "mm" are minutes only right after an "h" token; "mmm" and "mmmm" are always
        // month names.
        const bool minutes = letter == u'm' && count <= 2 && afterHour;
        appendDateToken(out, date, time, c, count, minutes, twelveHour);
        afterHour = letter == u'h';
    }
    return out;
}

// ---------------------------------------------------------------------------
// Texts

QString formatText(const QString& text, QStringView pattern)
{
    const Sections sections = splitSections(pattern);
    // splitSections always gives at least one section.
    QStringView section = sections[0];
    // The second section applies only to empty text.
    if (text.isEmpty() && sections.size() > 1 && !sections[1].isEmpty())
        section = sections[1];

    int placeholders = 0;
    bool leftToRight = false;
    int caseMode = 0; // -1 lower, 1 upper
    {
        Reader reader(section);
        Item item;
        while (reader.next(item)) {
            if (item.literal)
                continue;
            const QChar c = item.ch();
            if (c == u'@' || c == u'&')
                ++placeholders;
            else if (c == u'!')
                leftToRight = true;
            else if (c == u'<')
                caseMode = -1;
            else if (c == u'>')
                caseMode = 1;
        }
    }
    // When both "<" and ">" appear, the last one decides the case.
    const QString source = caseMode < 0 ? text.toLower() : caseMode > 0 ? text.toUpper() : text;
    const int length = static_cast<int>(source.size());

    QString out;
    out.reserve(section.size() + length);
    int index = 0;
    bool textWritten = false;
    Reader reader(section);
    Item item;
    while (reader.next(item)) {
        if (item.literal) {
            out.append(item.text);
            continue;
        }
        const QChar c = item.ch();
        if (c == u'@' || c == u'&') {
            int at; // the character of `source` this placeholder shows
            if (leftToRight) {
                at = index;
            } else {
                // By default placeholders fill from the right, and extra leading characters go
                // before the first one: "abcde" with "@@-@" gives "abcd-e". Short text leaves
                // leading "@" as spaces and leading "&" empty: "ab" with "@@@@" gives "  ab".
                at = length - placeholders + index;
                if (index == 0 && at > 0)
                    out.append(QStringView(source).left(at));
            }
            if (at >= 0 && at < length)
                out.append(source[at]);
            else if (c == u'@')
                out.append(QLatin1Char(' '));
            // Filling from the left, extra characters follow the last placeholder.
            if (leftToRight && index == placeholders - 1 && length > placeholders)
                out.append(QStringView(source).mid(placeholders));
            ++index;
            continue;
        }
        if (c == u'!' || c == u'<' || c == u'>') {
            // With no placeholder, the whole text is written once, at the first "!", "<" or ">": a
            // pattern of only ">" upper-cases the whole text.
            if (placeholders == 0 && !textWritten) {
                out.append(source);
                textWritten = true;
            }
            continue;
        }
        out.append(c);
    }
    return out;
}

// The text a value shows through a text pattern.
QString textOf(const Variant& value)
{
    if (value.isNull())
        return QString();
    return CStr(value);
}

} // namespace

std::optional<int> patternDecimals(const QString& pattern)
{
    // Fraction placeholders plus two for each "%": "0.00%" gives 4, and "#.##0,00" gives 2 once
    // its separators are swapped. Yes/no, text, date-only, scientific and scaled patterns give
    // nullopt. Only the first section is read.
    if (pattern.isEmpty() || pattern.compare(QLatin1String("Yes/No"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const PatternTraits traits = traitsOf(pattern);
    if (!traits.digitPlaceholder || traits.textPlaceholder)
        return std::nullopt;
    const QString numeric = unspanishPattern(pattern);
    const NumericLayout layout = layoutOf(splitSections(numeric).front());
    if (layout.scientific || layout.thousandsScale > 0)
        return std::nullopt;
    return static_cast<int>(layout.fraction.size()) + 2 * layout.percents;
}

QString Format(const Variant& value, const QString& pattern)
{
    if (pattern.isEmpty())
        return value.isNull() ? QString() : CStr(value);
    // The named format "Yes/No", in the regional language.
    if (pattern.compare(QLatin1String("Yes/No"), Qt::CaseInsensitive) == 0) {
        if (value.isNull())
            return QString();
        // A string goes through CDbl before the test; any nonzero number shows "Sí".
        const Variant number = value.type() == VarType::String ? Variant(CDbl(value)) : value;
        return CDbl(number) != 0 ? QStringLiteral("Sí") : QStringLiteral("No");
    }

    const PatternTraits traits = traitsOf(pattern);
    // Text formatting applies when the pattern has "@" or "&", or has case marks with neither
    // digit placeholders nor date letters.
    if (traits.textPlaceholder || (traits.caseMark && !traits.digitPlaceholder && !traits.dateLetter)) {
        // Null has nothing to show unless a section is given for it.
        if (value.isNull() && splitSections(pattern).size() < 2)
            return QString();
        return formatText(textOf(value), pattern);
    }

    const VarType type = value.type();
    // A Date value takes this path even through a pattern with no date letter, unless the pattern
    // has digit placeholders.
    const bool datePattern = !traits.digitPlaceholder && (traits.dateLetter || type == VarType::Date);
    if (datePattern) {
        switch (type) {
        case VarType::Null: return QString();
        case VarType::Error: return CStr(value);
        case VarType::String: {
            const QString& text = value.stringValue();
            // Text is tried as a date first, then as a number converted by CDate; text that is
            // neither comes back unchanged.
            if (const auto date = parseDateText(text))
                return formatDate(*date, pattern);
            if (const auto number = parseSpanishNumber(text))
                return formatDate(CDate(*number), pattern);
            return text;
        }
        default: return formatDate(CDate(value), pattern);
        }
    }

    double number = 0.0;
    switch (type) {
    // Null shows only through a fourth section.
    case VarType::Null: return formatNull(unspanishPattern(pattern));
    case VarType::Error: return CStr(value);
    case VarType::String: {
        const auto parsed = parseSpanishNumber(value.stringValue());
        // Text that does not read as a number is returned unchanged.
        if (!parsed)
            return value.stringValue();
        number = *parsed;
        break;
    }
    default: number = CDbl(value); break;
    }
    if (!std::isfinite(number))
        return spanishNumberText(number);
    // The pattern is brought to "," grouping and "." point first; formatNumberSection then writes
    // the Spanish separators.
    return formatNumber(number, unspanishPattern(pattern));
}

} // namespace platform
