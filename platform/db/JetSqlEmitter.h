#pragma once
// Writes a parsed Jet statement as SQLite SQL.
//
// - Names are double-quoted; T!C is "T"."C". A qualifier that names no table
//   or alias of the statement (nor of an enclosing query) is dropped.
// - Text literals are single-quoted; #dates# become ISO texts ('2012-03-05',
//   '2012-03-05 17:30:00' when a time of day is given); True is -1, False 0.
// - & / \ Mod ^ Like become jet_concat, jet_div, jet_intdiv, jet_mod, jet_pow,
//   jet_like; IIf becomes CASE WHEN … THEN … ELSE … END; the VB functions
//   their jet_ counterparts, First/Last jet_first/jet_last; other names are
//   written as they are. An item of the statement's first select list (when
//   it has no *) that is IIf choosing between plain columns and Null, or Nz
//   over a plain column, is a scalar subquery instead, so it keeps the
//   column's declared type (see typedItems below).
// - A text literal holding a NUL is CAST(X'<its UTF-8>' AS TEXT).
// - Text compares as Jet does: COLLATE JETTEXT follows the right operand of
//   = <> < > <= >=, the tested value of BETWEEN and IN, and every ORDER BY
//   and GROUP BY term. Where the other side is a number, a yes/no, Null or a
//   date literal, or either side is a column of numeric declared type (given
//   `types`, see ColumnTypes.h), the collation cannot matter and is left
//   out, so indexes on numeric and date columns stay usable.
// - Numeric constants in GROUP BY (SQLite would read them as column numbers)
//   are left out: grouping by a constant never splits a group.
// - DISTINCTROW is DISTINCT; TOP n is LIMIT n; DELETE * FROM T is DELETE FROM T.
// - Unnamed computed select items are named "Expr1000", "Expr1001", … as Jet
//   names them; a name in a select item, WHERE, GROUP BY or HAVING that is the
//   alias of another item of the same select list stands for that item's
//   expression (not inside its own item, nor for a plain column aliased with
//   its own name, nor in WHERE and GROUP BY when the item is an aggregate).
// - In UNION queries ORDER BY terms are result-column names.
// - PARAMETERS names become ?1, ?2, … in declaration order.
// - TRANSFORM agg(x) SELECT cols … PIVOT p IN (v1, …) becomes
//   SELECT cols, agg(CASE WHEN p = v1 THEN x END) AS "v1", … .

#include "platform/Variant.h"
#include "platform/db/ColumnTypes.h"
#include "platform/db/JetSqlAst.h"

#include <QString>

#include <vector>

namespace platform::db::jetsql {

// Appends the SQLite text of `statement` to `out`. `sql` is the source the
// tree was parsed from (for error messages). Throws VbError(kSyntaxErrorNumber)
// on forms the tree can hold but SQL cannot (a * inside an expression, IIf
// without three arguments).
//
// With `literals`, the literal values of an INSERT's VALUES and of an
// UPDATE's SET and WHERE or a DELETE's WHERE (outside subqueries) are written
// as parameters numbered after the PARAMETERS names, and their values are
// appended to `literals` in that order: texts, dates as their ISO texts,
// numbers, True/False as -1/0. Null and integers beyond 32 bits stay written.
// With `literalPositions` as well, the source offset of each bound literal
// (of the number itself for a signed number) is appended in the same order.
//
// With `typedItems`, the positions in the first select list of the items
// written in their typed form (IIf and Nz over a column: a scalar subquery
// whose result keeps the column's declared type) are appended: SQLite
// reports that column as their origin, though they are computed.
void emitSqlite(QStringView sql, const Statement& statement, QString& out,
                std::vector<Variant>* literals = nullptr, std::vector<int>* literalPositions = nullptr,
                std::vector<int>* typedItems = nullptr, const ColumnTypes* types = nullptr);

// How a literal is bound, shared with the translator's cache of statement
// shapes: a text literal's text (doubled quotes made single), a date's ISO
// text, and a number's value (Empty when it stays written: beyond 32 bits for
// a whole number, or not readable).
QString boundText(QStringView text, char16_t quote);
QString boundDate(const DateLiteral& date);
Variant boundNumber(QStringView digits, bool negative);

} // namespace platform::db::jetsql
