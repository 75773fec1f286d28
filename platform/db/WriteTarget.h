#pragma once
// Where a recordset writes back: the base table of its result that gives
// the most columns among those whose rows can be found again, and how they
// are found (its primary key, a unique index, or the SQLite row id).
// Recordset.h states the order of choice.

#include <QString>
#include <vector>

namespace platform::db {

class RowStore;
class SqliteDatabase;
struct RecordsetShared;

struct WriteTarget {
    QString table; // empty when nothing can be written
    std::vector<int> keyColumns; // empty when rows are found by row id
    bool byRowId = false;
    bool nullableKey = false; // a unique index that admits Nulls
    std::vector<QString> baseColumn; // per result column; empty when not written
};

// Chooses the write target of shared's rows and keys its store by it (rows
// numbered in order when there is none). May read the source again with a
// table's row id.
void chooseWriteTarget(RecordsetShared& shared);

// For a source that reads one table without a primary key alone, the
// source with that table's row id (read so at once rather than twice), and
// that table in table; empty otherwise.
QString rowIdSourceOf(SqliteDatabase& db, const QString& sql, QString& table);

// Whether the key columns (none: the row ids) of table repeat among the
// rows, as the "one" side's key does in a one-to-many join. A source that
// reads the table alone cannot repeat them.
bool keyRepeats(const RowStore& store, const QString& sql, const QString& table, const std::vector<int>& columns);

} // namespace platform::db
