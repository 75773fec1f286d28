#pragma once
// Our own money functions on a SQLite connection (not Jet's), registered by
// registerJetExtensions with the Jet ones. They read each number at its
// shortest decimal form (what was typed) and compute in exact decimal
// arithmetic (LineAmounts.h), so no SQL multiplies or divides an amount.
// Jet SQL names them without the "jet_" prefix (LineBase, SumLineVat, …).
//
// jet_lineamount(price, units)
//                           price × units exactly, as the nearest double;
//                           NULL when either is NULL or no number
// jet_linebase(price, units, rate, exempt, vatIncluded)
// jet_linevat(…), jet_linetotal(…)
//                           a line's base, VAT and base + VAT, unrounded, as
//                           the double nearest to the exact value; but the
//                           VAT of a line whose price includes VAT (not
//                           exempt) is what it charges: its total (the
//                           amount) rounded to cents less its base rounded
//                           to cents (chargedAmounts, LineAmounts.h), so the
//                           line shows base + VAT = total. The flags
//                           count as false when 0 or NULL. A NULL price or
//                           units gives NULL, and so does a NULL rate where
//                           the value needs it (all but an exempt line and
//                           the base of a line whose VAT is added); a text
//                           that holds no number counts as NULL
// jet_sumlinebase(…), jet_sumlinevat(…)
//                           aggregates over the same five arguments: an
//                           invoice's base and VAT in cents. Its lines'
//                           amounts are added per rate and kind; those
//                           whose prices include VAT are charged per rate
//                           (total the amounts rounded once, base the exact
//                           base rounded once, VAT the difference); the
//                           others' exact bases and VAT are added and each
//                           rounded once, halves away from zero; no line
//                           gives NULL
// jet_sumlineamount(price, units)
//                           aggregate: the lines' amounts added exactly; 0
//                           without lines; NULL when a line's amount is
//                           NULL
// jet_linesharebase(…, before), jet_linesharevat(…, before),
// jet_linesharetotal(…, before)
//                           the five arguments of a line, then the amount of
//                           its invoice's lines before it (jet_sumlineamount):
//                           the cents the line carries of what its invoice
//                           charges (chargedShare, LineAmounts.h), what the
//                           lines up to it are charged less what those
//                           before it are. A row shows base + VAT = total
//                           and an invoice's rows add up to its
//                           jet_sumlinebase and jet_sumlinevat. NULL when
//                           the line or `before` gives NULL, and when what
//                           the lines up to it are charged passes the limit
// jet_exactdiff(a, b)       a − b exactly, as the nearest double (an amount to
//                           pay: the total less the amount on account); NULL
//                           when either is NULL or no number
// jet_cents(x)              x rounded once to cents, halves away from zero
//                           (an amount on account of 0,005 counts 0,01);
//                           NULL when NULL or no number
//
// A value that cannot be computed is NULL as well, never an error: an
// infinite argument, a line amount (price × units) or a result whose
// magnitude passes kMoneyLimitCents / 100, and a division by zero (a rate of
// -100 with VAT included). An aggregate with such a line, or a line that
// gives NULL, is NULL.

#include "platform/LineAmounts.h"

struct sqlite3;

namespace platform::db {

// The largest amount the functions give: platform::kMoneyLimitCents
// (LineAmounts.h).
using platform::kMoneyLimitCents;

void registerMoneyFunctions(sqlite3* db);

} // namespace platform::db
