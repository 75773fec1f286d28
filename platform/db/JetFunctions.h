#pragma once
// The SQL functions that stand in for Jet's operators and functions, and the
// text collation, registered on a SQLite connection.
//
// Arguments are read as run-time values: INTEGER as Long (Double beyond
// 32 bits), REAL as Double, TEXT as String, BLOB as Binary, NULL as Null. The
// date functions and jet_format read a TEXT holding an ISO date or date-time
// ("2012-03-05", "2012-03-05 17:30:00") as a Date; other date texts are read
// day-first as CDate does, and numbers are date serials.
// Results: numbers as INTEGER or REAL, Booleans as -1/0, dates as ISO text.
// A run-time error (overflow, division by zero, type mismatch, invalid
// argument) becomes an SQL error whose message is the run time's Spanish
// description ("Desbordamiento", "División por cero", …).
// Unless said otherwise a NULL argument gives NULL.
//
// jet_concat(a, b)          Jet "&": NULL only when both are NULL, otherwise
//                           a NULL counts as ""; numbers as CStr writes them
//                           (2.5 -> "2,5", 2012 -> "2012"); texts, ISO dates
//                           included, as stored
// jet_div(a, b)             "/" in floating point; b = 0: "División por cero"
// jet_intdiv(a, b)          "\": both rounded half to even to Long first
// jet_mod(a, b)             Mod, rounded the same way; result has a's sign
// jet_pow(a, b)             "^"
// jet_roundhalfaway(x, n)  not Jet's: x rounded to n places (0 to 15) on its
//                           shortest decimal form, halves away from zero
//                           (0.605 -> 0.61, -0.605 -> -0.61); Jet SQL names it
//                           RoundHalfAway
// jet_format(v[, pattern])  Format (NULL pattern: none)
// jet_len, jet_left, jet_right, jet_mid(s, start[, len]), jet_ucase,
// jet_lcase, jet_trim, jet_ltrim, jet_rtrim, jet_instr([start, ]s, find),
// jet_space, jet_replace(s, find, with)
//                           the string functions over the text of the value
// jet_cint, jet_clng, jet_cdbl, jet_cbool, jet_cdate
//                           conversions; a text they cannot read gives NULL
//                           (so MAX(jet_cint(x)) skips it); out of range:
//                           "Desbordamiento"
// jet_cstr(x)               CStr
// jet_val(x)                Val of a text; a number is returned as it is
// jet_nz(x)                 x, or "" for NULL; jet_nz(x, y): x, or y for NULL
// jet_isnull(x)             -1 / 0, never NULL
// jet_iif(c, a, b)          a when c is true (non-zero), b when false or NULL
// jet_year, jet_month, jet_day, jet_hour, jet_minute, jet_second,
// jet_weekday(d[, firstDayOfWeek]), jet_dateserial(y, m, d),
// jet_dateadd(interval, n, d), jet_datediff(interval, d1, d2[, firstDayOfWeek]),
// jet_datepart(interval, d[, firstDayOfWeek[, firstWeekOfYear]])
//                           the date functions (VB's defaults: weeks from
//                           Sunday, week 1 holds 1 January)
// jet_now(), jet_date(), jet_time()
//                           from the platform clock (not deterministic)
// jet_like(value, pattern)  Jet LIKE (JetLike.h): 1 / 0
// jet_first(x), jet_last(x) aggregates: the value of the first / last row the
//                           group reads, NULL values included
// jet_sum(x), jet_total(x)  aggregates: each value at its shortest decimal
//                           form, added exactly (ExactDecimal.h); the double
//                           nearest to the exact sum, rounded only where it
//                           is shown; integers alone give an integer. NULLs
//                           are skipped; no value gives NULL (jet_sum) or 0.0
//                           (jet_total, which always answers a REAL);
//                           overflow: "Desbordamiento"
// jet_lineamount, jet_linebase, jet_linevat, jet_linetotal, jet_sumlinebase,
// jet_sumlinevat, jet_sumlineamount, jet_linesharebase, jet_linesharevat,
// jet_linesharetotal, jet_exactdiff, jet_cents
//                           our own money functions (MoneyFunctions.h)

struct sqlite3;

namespace platform::db {

// Registers the collation "JETTEXT", every function above and our money
// functions.
void registerJetExtensions(sqlite3* db);

} // namespace platform::db
