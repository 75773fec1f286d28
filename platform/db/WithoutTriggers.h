#pragma once
// Statements run on one connection with none of the file's triggers firing
// (SQLite's SQLITE_DBCONFIG_ENABLE_TRIGGER): for a writer that records by
// itself, once, what a trigger would have recorded row by row. TEMP
// triggers and the actions of the foreign keys (a cascade) still run. Each
// change of the setting has the connection prepare its statements again at
// their next run, so that none runs with the setting it was prepared under.

#include <functional>

namespace platform::db {

class SqliteDatabase;

// Runs `work` on `db` with the triggers off; as they were again when it
// returns or throws (off still inside another such call).
void withoutTriggers(SqliteDatabase& db, const std::function<void()>& work);

} // namespace platform::db
