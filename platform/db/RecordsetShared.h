#pragma once
// What a recordset shares with its clones: the rows, where they were read
// from and where they are written back.

#include "platform/Variant.h"
#include "platform/db/RowStore.h"
#include "platform/db/WriteTarget.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform::db {

class Connection;

struct RecordsetShared {
    RowStore store;
    Connection* connection = nullptr;
    std::shared_ptr<Connection> owner; // set by holdConnection
    QString source;
    QString sql;
    QString rowIdSql; // sql with the base table's row id last; empty when unused
    QString rowIdTable; // the table of that row id
    std::vector<Variant> parameters; // of sql
    bool readOnly = true;
    WriteTarget target;
    std::vector<int> adoTypes; // per column; 0 until worked out
};

} // namespace platform::db
