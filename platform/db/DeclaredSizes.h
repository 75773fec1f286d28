#pragma once
// Declared sizes kept by the database file itself, whatever program writes
// to it: for every table, triggers refuse an INSERT or UPDATE that would
// store
// - a text longer than its VARCHAR(n)/CHAR(n)/TEXT(n) column holds (length
//   in characters, as SQLite's length() counts them), or
// - a number outside 0 to 255 in a TINYINT/BYTE column.
// The refusal is RAISE(ABORT, kFieldTooSmallSignal + ":<table>.<column>"),
// naming the first column that does not fit, which DbErrors reports as
// Jet's field-too-small error naming that field. Tables without such columns get no
// triggers; an UPDATE is checked only when it sets one of those columns.
// The triggers are named "<table>_SIZES_INSERT" and "<table>_SIZES_UPDATE";
// running addDeclaredSizeChecks again replaces them.

#include <QString>

namespace platform::db {

class SqliteDatabase;

// The statements that create the triggers for every table of db.
QString declaredSizeChecksSql(SqliteDatabase& db);
// Runs them.
void addDeclaredSizeChecks(SqliteDatabase& db);

} // namespace platform::db
