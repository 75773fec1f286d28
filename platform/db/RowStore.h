#pragma once
// The rows of a recordset, shared by the recordset and its clones: each of
// them keeps its own position, filter and sort over the same store, and a
// change made through one is seen by all.
//
// Rows are kept in slots, in the order they were read, rows added later at
// the end. A deleted row keeps its slot (marked deleted) until the store is
// refilled, so slots stay valid.
//
// Bookmarks are Variant Doubles:
// - a store that knows its key columns (setKeyColumns) gives each row the
//   bookmark of its key within the scope (database file and table): the
//   same key gets the same bookmark in every store of the process, so a
//   bookmark survives Requery and finds the row again in a new recordset
//   opened on the same source. These bookmarks are above 10^9. A row whose
//   key holds a Null gets a bookmark of its own.
// - a store keyed by row id (setRowIdKey) does the same with each row's
//   SQLite row id, kept beside the row (rowIds), as its key.
// - a store without key columns numbers its rows 1, 2, 3… in slot order,
//   so a refilled store gives the row at the same place the same bookmark.
// Every row of a store has a bookmark of its own: a row whose key another
// live row of the store already holds gets a fresh one (a key that repeats
// does not identify rows; see keysRepeat).

#include "platform/Variant.h"
#include "platform/db/ResultTable.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform::db {

class RowStore {
public:
    RowStore() = default;
    // rowIds: one per row, or none when the rows have no row ids.
    explicit RowStore(ResultTable table, std::vector<std::int64_t> rowIds = {});

    const ResultTable& table() const { return table_; }
    const std::vector<ColumnInfo>& columns() const { return table_.columns(); }
    int columnCount() const { return table_.columnCount(); }
    // Case-insensitive; -1 when absent.
    int columnIndex(const QString& name) const { return table_.columnIndex(name); }

    int slotCount() const { return table_.rowCount(); }
    const Variant* row(int slot) const { return &table_.cells()[static_cast<size_t>(slot) * columnCount()]; }
    const Variant& value(int slot, int column) const { return table_.value(slot, column); }
    void setValue(int slot, int column, const Variant& value) { table_.value(slot, column) = value; }

    bool isDeleted(int slot) const { return deleted_[static_cast<size_t>(slot)] != 0; }
    void markDeleted(int slot);
    // Appends a row (columnCount() values); returns its slot.
    int appendRow(std::vector<Variant> values, std::int64_t rowId = 0);

    // Replaces every row (Requery). Column layout must be the same.
    void refill(ResultTable table, std::vector<std::int64_t> rowIds = {});

    // The row's SQLite row id; 0 when the rows have none.
    std::int64_t rowId(int slot) const;

    // Key columns for bookmarks (indexes into columns) and their scope.
    void setKeyColumns(std::vector<int> columns, const QString& scope);
    // Rows are keyed by their row id instead.
    void setRowIdKey(const QString& scope);
    bool keyedByRowId() const { return byRowId_; }
    bool isKeyed() const { return byRowId_ || !keyColumns_.empty(); }
    const std::vector<int>& keyColumns() const { return keyColumns_; }
    const QString& scope() const { return scope_; }

    double bookmarkOf(int slot);
    // -1 when no slot has that bookmark.
    int slotOfBookmark(double bookmark);
    // Whether two rows share a key made of these columns (rows with a Null
    // in it do not count), or, with no columns, two rows share a row id.
    bool keysRepeat(const std::vector<int>& columns) const;
    // The text that identifies a row's key (empty without key columns).
    QString keyText(int slot) const;
    // A row's key changed from oldKeyText (an update rewrote key columns):
    // its bookmark now stands for the new key.
    void rekey(int slot, const QString& oldKeyText);

    // Counters that views compare to know what changed since they looked.
    std::uint64_t refillCount() const { return refillCount_; }
    std::uint64_t deleteCount() const { return deleteCount_; }

private:
    ResultTable table_;
    std::vector<std::uint8_t> deleted_;
    std::vector<double> bookmarks_; // 0 until asked
    std::vector<std::int64_t> rowIds_; // empty when the rows have none
    std::vector<int> keyColumns_;
    bool byRowId_ = false;
    QString scope_;
    QHash<double, int> slotOfBookmark_;
    bool reverseComplete_ = false;
    std::uint64_t refillCount_ = 0;
    std::uint64_t deleteCount_ = 0;
};

} // namespace platform::db
