#include "platform/db/RecordsetWriter.h"

#include "platform/db/Connection.h"
#include "platform/db/JetSqlTranslator.h"
#include "platform/db/RecordsetShared.h"

#include <QStringList>
#include <algorithm>

namespace platform::db {

namespace {

QString stripTrailingSemicolons(QString sql)
{
    for (;;) {
        sql = sql.trimmed();
        if (!sql.endsWith(u';'))
            return sql;
        sql.chop(1);
    }
}

void recordError(const RecordsetShared& shared, const VbError& error)
{
    if (shared.connection)
        shared.connection->Errors().setError(error);
}

// The condition that finds the row in slot again.
void appendRowCondition(const RecordsetShared& shared, int slot, QStringList& where, std::vector<Variant>& params)
{
    const WriteTarget& target = shared.target;
    const RowStore& store = shared.store;
    if (target.byRowId) {
        where << QStringLiteral("rowid = ?");
        params.push_back(Variant(static_cast<double>(store.rowId(slot))));
        return;
    }
    for (int k : target.keyColumns) {
        const Variant& value = store.value(slot, k);
        // Nulls in a unique index do not tell rows apart.
        if (target.nullableKey && (value.isNull() || value.isEmpty())) {
            const VbError error = recordsetError(rserr::RowNotFound);
            recordError(shared, error);
            throw error;
        }
        where << quotedName(target.baseColumn[static_cast<size_t>(k)]) + QStringLiteral(" IS ?");
        params.push_back(value);
    }
}

} // namespace

bool RecordsetWriter::anyAssigned() const
{
    return std::any_of(changed_.begin(), changed_.end(), [](std::uint8_t c) { return c != 0; });
}

void RecordsetWriter::beginEdit(const Variant* row, int columnCount)
{
    buffer_.assign(row, row + columnCount);
    changed_.assign(buffer_.size(), 0);
    mode_ = adEditInProgress;
}

void RecordsetWriter::beginAdd(int columnCount, int returnSlot)
{
    returnSlot_ = returnSlot;
    buffer_.assign(static_cast<size_t>(columnCount), Variant::null());
    changed_.assign(buffer_.size(), 0);
    mode_ = adEditAdd;
}

void RecordsetWriter::assign(int column, const Variant& value)
{
    buffer_[static_cast<size_t>(column)] = value;
    changed_[static_cast<size_t>(column)] = 1;
}

void RecordsetWriter::clear()
{
    mode_ = adEditNone;
    buffer_.clear();
    changed_.clear();
}

void RecordsetWriter::saveEdit(RecordsetShared& shared, int slot)
{
    const WriteTarget& target = shared.target;
    RowStore& store = shared.store;
    QStringList sets;
    QStringList checks;
    std::vector<Variant> newValues;
    std::vector<Variant> oldValues;
    for (size_t c = 0; c < changed_.size(); ++c) {
        if (!changed_[c] || target.baseColumn[c].isEmpty())
            continue;
        sets << quotedName(target.baseColumn[c]) + QStringLiteral(" = ?");
        checks << quotedName(target.baseColumn[c]) + QStringLiteral(" IS ?");
        newValues.push_back(buffer_[c]);
        oldValues.push_back(store.value(slot, static_cast<int>(c)));
    }
    if (!sets.isEmpty()) {
        QStringList where;
        std::vector<Variant> params = newValues;
        appendRowCondition(shared, slot, where, params);
        where += checks;
        params.insert(params.end(), oldValues.begin(), oldValues.end());
        const QString sql = QStringLiteral("UPDATE ") + quotedName(target.table) + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                            where.join(QStringLiteral(" AND "));
        int changed = 0;
        try {
            changed = shared.connection->database().execute(sql, params);
        } catch (const VbError& error) {
            recordError(shared, error);
            throw;
        }
        if (changed == 0) {
            const VbError error = recordsetError(rserr::RowNotFound);
            recordError(shared, error);
            throw error;
        }
    }
    const QString oldKey = store.keyText(slot);
    for (size_t c = 0; c < changed_.size(); ++c)
        if (changed_[c])
            store.setValue(slot, static_cast<int>(c), buffer_[c]);
    store.rekey(slot, oldKey);
    clear();
}

int RecordsetWriter::saveAdd(RecordsetShared& shared)
{
    const WriteTarget& target = shared.target;
    RowStore& store = shared.store;
    SqliteDatabase& db = shared.connection->database();
    QStringList names;
    std::vector<Variant> params;
    for (size_t c = 0; c < changed_.size(); ++c) {
        if (!changed_[c] || target.baseColumn[c].isEmpty())
            continue;
        names << quotedName(target.baseColumn[c]);
        params.push_back(buffer_[c]);
    }
    QString sql = QStringLiteral("INSERT INTO ") + quotedName(target.table);
    if (names.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    try {
        db.execute(sql, params);
    } catch (const VbError& error) {
        recordError(shared, error);
        throw;
    }

    // The key of the row written: as assigned, or as the database made it.
    const std::int64_t rowId = db.lastInsertRowId();
    std::vector<Variant> key;
    bool keyAssigned = !target.byRowId;
    for (int k : target.keyColumns)
        keyAssigned = keyAssigned && changed_[static_cast<size_t>(k)];
    if (keyAssigned) {
        for (int k : target.keyColumns)
            key.push_back(buffer_[static_cast<size_t>(k)]);
    } else if (target.byRowId) {
        key.push_back(Variant(static_cast<double>(rowId)));
    } else {
        QStringList keyNames;
        for (int k : target.keyColumns)
            keyNames << quotedName(target.baseColumn[static_cast<size_t>(k)]);
        try {
            const ResultTable keyRow =
                db.query(QStringLiteral("SELECT ") + keyNames.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                             quotedName(target.table) + QStringLiteral(" WHERE rowid = ?"),
                         {Variant(static_cast<double>(rowId))});
            if (keyRow.rowCount() == 1)
                for (int i = 0; i < keyRow.columnCount(); ++i)
                    key.push_back(keyRow.value(0, i));
        } catch (const VbError&) {
            key.clear();
        }
    }

    std::vector<Variant> values = buffer_;
    if (key.size() == (target.byRowId ? 1 : target.keyColumns.size())) {
        if (!target.byRowId)
            for (size_t i = 0; i < key.size(); ++i)
                values[static_cast<size_t>(target.keyColumns[i])] = key[i];
        // Read the row again through the source: defaults, computed and
        // joined columns.
        try {
            const int n = store.columnCount();
            const int read = target.byRowId ? n + 1 : n; // the row id last
            QStringList columnNames;
            for (int c = 1; c <= read; ++c)
                columnNames << QStringLiteral("c%1").arg(c);
            QStringList where;
            if (target.byRowId)
                where << QStringLiteral("c%1 = ?").arg(read);
            for (int k : target.keyColumns)
                where << QStringLiteral("c%1 IS ?").arg(k + 1);
            const QString& source = target.byRowId ? shared.rowIdSql : shared.sql;
            const QString wrapped = QStringLiteral("WITH rs_source(") + columnNames.join(QStringLiteral(", ")) +
                                    QStringLiteral(") AS (") +
                                    stripTrailingSemicolons(translateJetSql(source, shared.connection->columnTypes()).sql) +
                                    QStringLiteral(") SELECT * FROM rs_source WHERE ") +
                                    where.join(QStringLiteral(" AND "));
            std::vector<Variant> bound = shared.parameters; // the source's own ?1, ?2… first
            bound.insert(bound.end(), key.begin(), key.end());
            const ResultTable again = db.query(wrapped, bound);
            if (again.rowCount() >= 1 && again.columnCount() == read)
                for (int c = 0; c < n; ++c)
                    values[static_cast<size_t>(c)] = again.value(0, c);
        } catch (const VbError&) {
            // The row is written; what was assigned stays shown.
        }
    }

    const int slot = store.appendRow(std::move(values), target.byRowId ? rowId : 0);
    clear();
    return slot;
}

void RecordsetWriter::deleteRow(RecordsetShared& shared, int slot)
{
    const WriteTarget& target = shared.target;
    RowStore& store = shared.store;
    QStringList where;
    std::vector<Variant> params;
    appendRowCondition(shared, slot, where, params);
    const QString sql = QStringLiteral("DELETE FROM ") + quotedName(target.table) + QStringLiteral(" WHERE ") +
                        where.join(QStringLiteral(" AND "));
    int deleted = 0;
    try {
        deleted = shared.connection->database().execute(sql, params);
    } catch (const VbError& error) {
        recordError(shared, error);
        throw;
    }
    if (deleted == 0) {
        const VbError error = recordsetError(rserr::RowNotFound);
        recordError(shared, error);
        throw error;
    }
    store.markDeleted(slot);
}

} // namespace platform::db
