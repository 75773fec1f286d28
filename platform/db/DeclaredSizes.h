#pragma once
// Declared sizes kept by the database file itself, whatever program writes
// to it: an INSERT or UPDATE is refused when it would store
// - a text longer than its VARCHAR(n)/CHAR(n)/TEXT(n) column holds (length
//   in characters, as SQLite's length() counts them), or
// - a number outside 0 to 255 in a TINYINT/BYTE column.
// Two ways, both reported by DbErrors as Jet's field-too-small error:
// - tables made from withDeclaredSizeConstraints' statements hold one CHECK
//   constraint per such column, named kDeclaredSizeConstraintPrefix +
//   "<table>.<column>", evaluated inline with the row (cheap: no trigger
//   program runs);
// - addDeclaredSizeChecks adds, for the columns no such constraint keeps
//   (tables made before, columns added later), triggers that
//   RAISE(ABORT, kFieldTooSmallSignal + ":<table>.<column>"), naming the
//   first column that does not fit. Tables without such columns get no
//   triggers; an UPDATE is checked only when it sets one of those columns.
//   The triggers are named "<table>_SIZES_INSERT" and "<table>_SIZES_UPDATE";
//   running addDeclaredSizeChecks again replaces them.

#include <QString>

namespace platform::db {

class SqliteDatabase;

// The statements that create the triggers for every table of db.
QString declaredSizeChecksSql(SqliteDatabase& db);
// Runs them.
void addDeclaredSizeChecks(SqliteDatabase& db);

// script with the size constraints added to each of its CREATE TABLE
// statements. The column types are read by running script on db inside a
// savepoint that is then rolled back; a statement the engine keeps in
// another form than it is written is left unchanged.
QString withDeclaredSizeConstraints(SqliteDatabase& db, const QString& script);

} // namespace platform::db
