#pragma once
// A number typed into a box or grid cell keeps no more than the box or cell
// shows: the decimals its display pattern (Format.h) shows, none in a whole-
// number field. "1,003" typed where "#,##0.00" shows it as "1,00" would be
// kept as 1,003 and billed so while the clerk sees 1,00; such a text is
// refused by the check that refuses a text that is no number.
//
// Decimals are those of the value typed: trailing zeros hold nothing
// ("1,500" is 1,5), an exponent moves the point ("1,5E1" is 15), "." groups
// thousands ("1.234,50" has two decimals).

#include <QString>

#include <optional>

namespace platform {

// The decimals a numeric pattern shows: the "0" and "#" placeholders after
// the point of its first section, two more for each "%" ("#,##0.00 €" and
// "#.##0,00" 2, "#,##0.0000 €" 4, "#,##0" 0, "0.00%" 4). Nothing for a
// pattern that shows a number as it is or not as digits: empty, "Yes/No",
// date, text, scientific ("0.00E+00") or scaled by thousands ("#,##0,").
// Read by Format's own pattern reader (Format.cpp).
std::optional<int> patternDecimals(const QString& pattern);

// Whether text, read as a Spanish number (SpanishNumbers.h), has more than
// `decimals` decimals. False for a text that is no number: the field's own
// check answers for it.
bool hasMoreDecimals(const QString& text, int decimals);

// Whether text holds a number that a box or cell shown with pattern would
// not show whole; false when the pattern shows any number whole
// (patternDecimals, Format.h).
bool keepsMoreThanShown(const QString& text, const QString& pattern);

// The same with what the field shows given by hand: nothing for any number
// of decimals (a pattern's patternDecimals, 0 for a whole-number field).
bool keepsMoreThan(const QString& text, std::optional<int> shownDecimals);

// A number the box or cell shows whole: a number (IsNumeric, Conversions.h)
// that does not keep more than the pattern shows.
bool isShownNumber(const QString& text, const QString& pattern);

} // namespace platform
