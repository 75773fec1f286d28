/*
 * Sorts each table.column of a SQLite database into numeric or other by its declared type, keeping
 * upper-case "TABLE.COLUMN" keys in two sets. of reads the schema through the raw sqlite3 handle,
 * and seal hashes the sorted sets into a fingerprint. The result is cached for the process under
 * the file path and both schema versions. Objects are not changed after seal, so they are handed
 * out as shared const pointers.
 */
#include "platform/db/ColumnTypes.h"

#include "platform/db/SqliteDatabase.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QStringList>

#include <map>
#include <tuple>
#include <mutex>
#include <utility>

namespace platform::db {

namespace {

QString keyOf(QStringView table, QStringView column)
{
    QString key;
    key.reserve(table.size() + column.size() + 1);
    key += table;
    key += u'.';
    key += column;
    // Upper-casing the whole key is what makes lookups ignore case: "Clients.Id" and "CLIENTS.ID"
    // give the same key.
    return key.toUpper();
}

} // namespace

ColumnTypes::Kind ColumnTypes::kind(QStringView table, QStringView column) const
{
    const QString key = keyOf(table, column);
    if (numeric_.contains(key))
        return Kind::Numeric;
    // A column in neither set is Unknown, which also covers a table name the schema lacks.
    return other_.contains(key) ? Kind::Other : Kind::Unknown;
}

bool ColumnTypes::isNumericType(QStringView declaredType)
{
    // SQLite's affinity rules, in their order.
    const QString type = declaredType.toString().toUpper();
    // INT is tested first, as SQLite does: "FLOATING POINT" contains INT and counts as numeric
    // without reaching the REAL test.
    if (type.contains(QLatin1String("INT")))
        return true;
    // An empty declared type has BLOB affinity in SQLite, so it is not numeric.
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return false;
    // Anything past the REAL test has numeric affinity and counts as a number unless it names a
    // date or time: "DECIMAL(10,2)" is numeric, while "DATETIME" is other.
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return true;
    // Numeric affinity: dates and times are held as ISO texts.
    return !type.contains(QLatin1String("DATE")) && !type.contains(QLatin1String("TIME"));
}

void ColumnTypes::add(const QString& table, const QString& column, const QString& declaredType)
{
    (isNumericType(declaredType) ? numeric_ : other_).insert(keyOf(table, column));
}

void ColumnTypes::seal()
{
    // Sorting both lists makes the hash independent of set iteration order, so equal contents
    // always give the same fingerprint.
    QStringList numeric(numeric_.begin(), numeric_.end());
    numeric.sort();
    QStringList other(other_.begin(), other_.end());
    other.sort();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(numeric.join(u'\n').toUtf8());
    // The separator keeps a key that moved from one set to the other from hashing the same.
    hash.addData(QByteArrayView("\n\n"));
    hash.addData(other.join(u'\n').toUtf8());
    const QByteArray digest = hash.result();
    std::uint64_t value = 0;
    // The first eight digest bytes are packed big-endian into the 64-bit value.
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<unsigned char>(digest[i]);
    fingerprint_ = value == 0 ? 1 : value; // 0 stands for no schema
}

std::shared_ptr<const ColumnTypes> ColumnTypes::of(SqliteDatabase& db)
{
    // The cache lives for the whole process and is shared by every connection; the mutex guards
    // only the map, not the reading of the schema.
    static std::mutex mutex;
    static std::map<std::tuple<QString, qint64, qint64>, std::shared_ptr<const ColumnTypes>> known;

    sqlite3* handle = db.handle();
    auto read = [handle](const char* sql, const auto& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            row(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* stmt, int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
    };
    // The connection's temporary tables and views count too: they stand in
    // for stored ones of the same name.
    qint64 schemaVersion = 0;
    qint64 temporaryVersion = 0;
    read("PRAGMA main.schema_version", [&](sqlite3_stmt* stmt) { schemaVersion = sqlite3_column_int64(stmt, 0); });
    read("PRAGMA temp.schema_version", [&](sqlite3_stmt* stmt) { temporaryVersion = sqlite3_column_int64(stmt, 0); });
    const auto key = std::make_tuple(db.path(), schemaVersion, temporaryVersion);
    {
        std::lock_guard lock(mutex);
        if (const auto found = known.find(key); found != known.end())
            return found->second;
    }
    auto types = std::make_shared<ColumnTypes>();
    read("SELECT m.name, p.name, p.type "
         "FROM (SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') "
         "      UNION SELECT name FROM sqlite_temp_schema WHERE type IN ('table', 'view')) AS m, "
         "     pragma_table_info(m.name) AS p",
         [&](sqlite3_stmt* stmt) { types->add(text(stmt, 0), text(stmt, 1), text(stmt, 2)); });
    types->seal();
    std::lock_guard lock(mutex);
    known[key] = types;
    return types;
}

std::shared_ptr<const ColumnTypes> ColumnTypes::fromColumns(
    const std::initializer_list<std::initializer_list<QString>>& columns)
{
    auto types = std::make_shared<ColumnTypes>();
    for (const auto& column : columns) {
        const auto* field = column.begin();
        // Each inner list must hold at least three strings: table, column and declared type, in
        // that order.
        types->add(field[0], field[1], field[2]);
    }
    types->seal();
    return types;
}

} // namespace platform::db
