#pragma once
// The run time's Format function under the fixed Spanish regional settings
// (decimal comma, "." grouping, day-first dates, "/" and ":" separators).
//
// The pattern decides the kind of formatting:
// - empty: the value's default text (CStr; Empty and Null give "").
// - "@" or "&" placeholders (or only "<"/">"): text formatting.
// - date/time letters (d, m, y, h, n, s, w, q, AM/PM, A/P; any case) and no
//   "0"/"#" placeholder, or any pattern without "0"/"#" given a Date value:
//   date formatting.
// - anything else: numeric formatting.
// - "Yes/No" (any case): "Sí" for a value other than 0, "No" for 0, ""
//   for Null.
// Inside every pattern "\x" shows x and "..." shows the quoted text as is.
//
// Numeric patterns: "0" (digit or zero), "#" (digit or nothing), "." (decimal
// point, shown as ","), "," between digit placeholders (grouping, shown as
// "." from 1.000 up), "," right after the last whole-number placeholder
// (divides by 1000), "%" (multiplies by 100), "E+0"/"E-0" (exponent), any
// other character shown as is. Whole-number digits beyond the placeholders
// are all shown. Rounding is half away from zero on the value's 15
// significant digits (see Rounding.h). A pattern that holds both "." and ","
// with its last "," after its last "." is Spanish-spelt ("#.##0,00") and is
// read with the two swapped ("#,##0.00").
// Up to four sections separated by ";": positive; negative (shows the
// absolute value, no sign added); zero; Null. With one section a negative
// value gets a leading "-"; an empty negative or zero section falls back to
// the first. A value that rounds to zero in its section is formatted as zero
// (no "-"). Without a Null section Null gives "".
// Values: numbers; Boolean as -1/0; Empty as 0; Date as its serial; a text
// read as a Spanish number ("12,5"), or returned unchanged when it is none.
//
// Text patterns: "@" shows a character or a blank, "&" a character or
// nothing; placeholders fill from right to left (extra characters stand
// before the first placeholder) unless the pattern holds "!" (left to right,
// extra characters after the last placeholder). "<" lower-cases, ">"
// upper-cases the text. A second section is used for an empty text or Null.
//
// Date patterns: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (m/mm right
// after an h/hh token are minutes), q, y yy yyyy, h hh, n nn, s ss, AM/PM,
// am/pm, A/P, a/p; Spanish names ("lun", "lunes", "mar", "marzo"). A number
// or a text is converted with CDate first; a text that is no date (nor a
// number) comes back unchanged; Null gives "".

#include "platform/Variant.h"

#include <QString>

namespace platform {

QString Format(const Variant& value, const QString& pattern = {});

} // namespace platform
