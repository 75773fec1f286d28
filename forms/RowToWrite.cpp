/*
 * Tests whether the data control's current row is open, inside the recordset and not deleted, so
 * that writing to its fields is valid.
 */
#include "forms/RowToWrite.h"

#include "platform/IgnoringErrors.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

namespace forms {

namespace db = platform::db;

bool onRowToWrite(db::DataControl& dat)
{
    const auto rs = dat.Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->isBOF() || rs->isEOF())
        return false;
    // Starts as true, so a Status call that throws counts the row as deleted and the result is
    // false.
    bool deleted = true;
    platform::ignoringErrors(platform::anyError, [&] { deleted = rs->Status() == db::adRecDBDeleted; });
    return !deleted;
}

} // namespace forms
