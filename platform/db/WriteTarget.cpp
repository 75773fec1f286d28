/*
 * Decides which base table of a recordset's result its edits go back to, and how each of that
 * table's rows is found again. chooseWriteTarget counts the result columns each base table gives
 * and tries the tables from most to fewest. For each, keyInResult looks for a primary key, or else
 * a unique index, whose columns are all in the result. keyRepeats rules out a table whose key
 * repeats across result rows. For a table with no non-null key, the source may be run again with
 * that table's row id, and the store is refilled with the new rows. The chosen table, key and
 * per-column write names go into shared.target, and the store is keyed under a scope of database
 * path and table.
 */
#include "platform/db/WriteTarget.h"

#include "platform/db/Connection.h"
#include "platform/db/JetSqlTranslator.h"
#include "platform/db/RecordsetShared.h"
#include "platform/db/SelectWithRowId.h"

#include <algorithm>

namespace platform::db {

namespace {

// The result column of table.column; -1 when the result has none.
int resultColumnOf(const std::vector<ColumnInfo>& cols, const QString& table, const QString& column)
{
    // Table and column are compared case-insensitively. When the result shows a base column twice,
    // the first match wins.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].baseTable.compare(table, Qt::CaseInsensitive) == 0 &&
            cols[i].baseColumn.compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// How the rows of one base table can be found again.
struct TableKey {
    enum class Kind { None, Primary, Unique, RowId };
    Kind kind = Kind::None;
    std::vector<int> columns; // result columns of the key
    bool nullable = false;
    bool primaryKeyOutside = false; // a primary key not wholly in the result
};

// The primary key; for a table without one, the unique index of fewest
// columns that are all in the result (one whose columns are all NOT NULL
// first).
TableKey keyInResult(SqliteDatabase& db, const QString& table, const std::vector<ColumnInfo>& cols)
{
    TableKey key;
    ResultTable info;
    try {
        // table_info gives, for each column, its name, its NOT NULL flag and pk: its position in
        // the primary key, or 0 when it is not part of it. A failed query leaves the key at None.
        info = db.query(QStringLiteral("PRAGMA table_info(") + quotedName(table) + QLatin1Char(')'));
    } catch (const VbError&) {
        return key;
    }
    const int nameCol = info.columnIndex(QStringLiteral("name"));
    const int pkCol = info.columnIndex(QStringLiteral("pk"));
    const int notNullCol = info.columnIndex(QStringLiteral("notnull"));
    if (nameCol < 0 || pkCol < 0 || notNullCol < 0)
        return key;
    std::vector<std::pair<int, QString>> pk;
    QStringList notNull;
    for (int r = 0; r < info.rowCount(); ++r) {
        const Variant& p = info.value(r, pkCol);
        // A pk value that is not a Long counts as 0, that is, not part of the key.
        const int order = p.type() == VarType::Long ? p.longValue() : 0;
        if (order > 0)
            pk.emplace_back(order, info.value(r, nameCol).stringValue());
        const Variant& n = info.value(r, notNullCol);
        if (n.type() == VarType::Long && n.longValue() != 0)
            notNull << info.value(r, nameCol).stringValue();
    }
    if (!pk.empty()) {
        // Sorting by pk position puts the key's columns in key order. A key declared on (b, a) has
        // a at position 2, so the sort gives b then a.
        std::sort(pk.begin(), pk.end());
        std::vector<int> columns;
        for (const auto& [order, name] : pk) {
            const int found = resultColumnOf(cols, table, name);
            // The first key column missing from the result stops the search. The shorter list then
            // marks the primary key as outside.
            if (found < 0)
                break;
            columns.push_back(found);
        }
        if (columns.size() == pk.size()) {
            key.kind = TableKey::Kind::Primary;
            key.columns = std::move(columns);
        } else {
            // chooseWriteTarget skips such a table outright, with no fallback to a unique index or
            // the row id.
            key.primaryKeyOutside = true;
        }
        // A table that has a primary key never reaches its unique indexes.
        return key;
    }

    ResultTable indexes;
    try {
        indexes = db.query(QStringLiteral("PRAGMA index_list(") + quotedName(table) + QLatin1Char(')'));
    } catch (const VbError&) {
        return key;
    }
    const int indexName = indexes.columnIndex(QStringLiteral("name"));
    const int uniqueCol = indexes.columnIndex(QStringLiteral("unique"));
    const int partialCol = indexes.columnIndex(QStringLiteral("partial"));
    if (indexName < 0 || uniqueCol < 0)
        return key;
    for (int r = 0; r < indexes.rowCount(); ++r) {
        const Variant& unique = indexes.value(r, uniqueCol);
        // Older SQLite gives no partial column; a missing one counts as 0. Both non-unique and
        // partial indexes are skipped.
        const Variant& partial = partialCol >= 0 ? indexes.value(r, partialCol) : Variant(0);
        if (unique.type() != VarType::Long || unique.longValue() == 0 ||
            (partial.type() == VarType::Long && partial.longValue() != 0))
            continue;
        ResultTable parts;
        try {
            parts = db.query(QStringLiteral("PRAGMA index_info(") + quotedName(indexes.value(r, indexName).stringValue()) +
                             QLatin1Char(')'));
        } catch (const VbError&) {
            continue;
        }
        const int partName = parts.columnIndex(QStringLiteral("name"));
        if (partName < 0 || parts.rowCount() == 0)
            continue;
        std::vector<int> columns;
        bool nullable = false;
        for (int i = 0; i < parts.rowCount(); ++i) {
            const Variant& name = parts.value(i, partName);
            // An expression has no name.
            const int found = name.type() == VarType::String ? resultColumnOf(cols, table, name.stringValue()) : -1;
            if (found < 0) {
                columns.clear();
                break;
            }
            columns.push_back(found);
            // The index admits Nulls as soon as any one of its columns lacks NOT NULL.
            nullable = nullable || !notNull.contains(name.stringValue(), Qt::CaseInsensitive);
        }
        if (columns.empty())
            continue;
        // A NOT NULL index beats one that admits Nulls. At equal nullability, fewer columns win,
        // and a tie keeps the earlier index. A nullable (a) followed by a NOT NULL (b, c) gives
        // (b, c).
        const bool better = key.kind == TableKey::Kind::None || (key.nullable && !nullable) ||
                            (key.nullable == nullable && columns.size() < key.columns.size());
        if (better) {
            key.kind = TableKey::Kind::Unique;
            key.columns = std::move(columns);
            key.nullable = nullable;
        }
    }
    return key;
}

} // namespace

QString rowIdSourceOf(SqliteDatabase& db, const QString& sql, QString& table)
{
    // table keeps soleTableOf's answer even when an empty source is returned below.
    table = soleTableOf(sql);
    if (table.isEmpty())
        return {};
    try {
        const ResultTable kind = db.query(QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ? COLLATE NOCASE"),
                                          {Variant(table)});
        // Exactly one schema entry of type 'table' is required, so a view or an unknown name gives
        // an empty result.
        if (kind.rowCount() != 1 || kind.value(0, 0) != Variant(QStringLiteral("table")))
            return {};
        const ResultTable pk = db.query(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0"),
                                        {Variant(table)});
        // The count of primary key columns must be exactly 0. A query error also gives an empty
        // result.
        if (pk.rowCount() != 1 || pk.value(0, 0) != Variant(0))
            return {};
    } catch (const VbError&) {
        return {};
    }
    return selectWithRowId(sql, table);
}

bool keyRepeats(const RowStore& store, const QString& sql, const QString& table, const std::vector<int>& columns)
{
    // When the source reads the table alone, each of its rows appears once, so no scan of the
    // store is needed.
    if (soleTableOf(sql).compare(table, Qt::CaseInsensitive) == 0)
        return false;
    return store.keysRepeat(columns);
}

void chooseWriteTarget(RecordsetShared& shared)
{
    WriteTarget& target = shared.target;
    target = WriteTarget();
    // Row ids the rows were read with.
    const QString preRead = shared.rowIdSql.isEmpty() ? QString() : shared.rowIdTable;
    // rowIdSql is set again below only when a row-id target is chosen.
    shared.rowIdSql.clear();
    const std::vector<ColumnInfo> cols = shared.store.columns();
    target.baseColumn.assign(cols.size(), QString());
    SqliteDatabase& db = shared.connection->database();

    // Base tables by the columns they give, most first.
    std::vector<std::pair<int, QString>> tables;
    for (const ColumnInfo& c : cols) {
        if (c.baseTable.isEmpty())
            continue;
        auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& t) {
            return t.second.compare(c.baseTable, Qt::CaseInsensitive) == 0;
        });
        if (it == tables.end())
            tables.emplace_back(1, c.baseTable);
        else
            ++it->first;
    }
    // The stable sort keeps first-appearance order among tables giving the same number of columns.
    std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // A key in the result; else, for a table without a primary key, the row
    // id when the source can be read with it, else a unique index that
    // admits Nulls. A table whose key or row id repeats in the result does
    // not tell its rows apart.
    TableKey chosen;
    for (const auto& [count, table] : tables) {
        TableKey key = keyInResult(db, table, cols);
        if (key.primaryKeyOutside ||
            (key.kind != TableKey::Kind::None && keyRepeats(shared.store, shared.sql, table, key.columns)))
            continue;
        // A source with row ids is built only when the key is absent or admits Nulls, and never
        // for a read-only recordset.
        const QString withRowId =
            (key.kind == TableKey::Kind::None || key.nullable) && !shared.readOnly ? selectWithRowId(shared.sql, table)
                                                                                  : QString();
        // A NOT NULL key is taken at once, ahead of any row id.
        if (key.kind != TableKey::Kind::None && !key.nullable) {
            chosen = std::move(key);
        } else if (!withRowId.isEmpty() && table.compare(preRead, Qt::CaseInsensitive) == 0 &&
                   !keyRepeats(shared.store, shared.sql, table, {})) {
            shared.rowIdSql = withRowId;
            shared.rowIdTable = table;
            chosen.kind = TableKey::Kind::RowId;
        } else if (!withRowId.isEmpty()) {
            try {
                // The source is run again, translated like the original and with the same
                // parameters, with one more column added for the row id.
                ResultTable rows = db.query(translateJetSql(withRowId, shared.connection->columnTypes()).sql, shared.parameters);
                bool readWithIds = false;
                // Only a result with exactly one column more than before is taken as carrying row
                // ids. The store is refilled with these rows even if their ids then turn out to
                // repeat.
                if (rows.columnCount() == static_cast<int>(cols.size()) + 1) {
                    std::vector<std::int64_t> ids = takeRowIds(rows);
                    shared.store.refill(std::move(rows), std::move(ids));
                    readWithIds = true;
                }
                if (readWithIds && !keyRepeats(shared.store, shared.sql, table, {})) {
                    shared.rowIdSql = withRowId;
                    shared.rowIdTable = table;
                    chosen.kind = TableKey::Kind::RowId;
                }
            } catch (const VbError&) {
                // A table without row ids, or a source that will not take one.
            }
            // When the row ids cannot be used, a unique key that admits Nulls is still taken.
            if (chosen.kind == TableKey::Kind::None && key.kind != TableKey::Kind::None)
                chosen = std::move(key);
        } else if (key.kind != TableKey::Kind::None) {
            chosen = std::move(key);
        }
        if (chosen.kind != TableKey::Kind::None) {
            target.table = table;
            break;
        }
    }
    // With no usable table, the target stays empty and the store numbers its rows in order.
    if (target.table.isEmpty()) {
        shared.store.setKeyColumns({}, QString()); // rows numbered in order
        return;
    }
    target.keyColumns = chosen.columns;
    target.byRowId = chosen.kind == TableKey::Kind::RowId;
    target.nullableKey = chosen.nullable;

    QStringList written;
    // Only the target table's columns are written. When two result columns show the same base
    // column, the first one writes it and the other keeps an empty name.
    for (size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].baseTable.compare(target.table, Qt::CaseInsensitive) != 0 || cols[i].baseColumn.isEmpty())
            continue;
        bool twice = false;
        for (const QString& w : written)
            twice = twice || w.compare(cols[i].baseColumn, Qt::CaseInsensitive) == 0;
        if (twice)
            continue;
        written << cols[i].baseColumn;
        target.baseColumn[i] = cols[i].baseColumn;
    }
    // The scope joins the file's path with the upper-cased table name, so "Orders" and "ORDERS" in
    // one file share a scope.
    const QString scope = db.path() + QLatin1Char('|') + target.table.toUpper();
    if (target.byRowId)
        shared.store.setRowIdKey(scope);
    else
        shared.store.setKeyColumns(target.keyColumns, scope);
}

} // namespace platform::db
