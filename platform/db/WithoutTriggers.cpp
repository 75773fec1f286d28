#include "platform/db/WithoutTriggers.h"

#include "platform/db/SqliteDatabase.h"

#include <sqlite3.h>

namespace platform::db {

namespace {

// Sets the triggers on (1) or off (0), or only reads (-1); what they were.
bool triggersOn(sqlite3* db, int set)
{
    int on = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, set, &on);
    return on != 0;
}

} // namespace

void withoutTriggers(SqliteDatabase& db, const std::function<void()>& work)
{
    sqlite3* handle = db.handle();
    if (!handle || !triggersOn(handle, -1)) {
        work();
        return;
    }
    triggersOn(handle, 0);
    struct On {
        sqlite3* handle;
        ~On() { triggersOn(handle, 1); }
    } again{handle};
    work();
}

} // namespace platform::db
