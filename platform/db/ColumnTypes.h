#pragma once
// Which columns of a database's tables and views hold numbers: those whose
// declared type gives them integer or real affinity (INT…, REAL, FLOAT,
// DOUBLE) or numeric affinity other than dates and times (NUMERIC, DECIMAL,
// BOOLEAN, CURRENCY…). Comparing such a column converts the other side to a
// number, so no text collation can change the result; the SQL translation
// leaves it out there, and the column's own index stays usable.
//
// Names compare without regard to case. A connection's temporary tables and
// views stand for stored ones of the same name. The snapshot is read once
// per database file, schema version and temporary schema version;
// fingerprint() is the same for equal
// contents, so translations can be shared between connections.

#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace platform::db {

class SqliteDatabase;

class ColumnTypes {
public:
    enum class Kind { Unknown, Numeric, Other };

    // Unknown when the table (or view) has no such column.
    Kind kind(QStringView table, QStringView column) const;
    bool isNumeric(QStringView table, QStringView column) const
    {
        return kind(table, column) == Kind::Numeric;
    }
    std::uint64_t fingerprint() const { return fingerprint_; }

    // Whether a declared type is numeric in the sense above.
    static bool isNumericType(QStringView declaredType);

    // The columns of db's tables and views (its temporary ones first), shared
    // by every reader of the same file at the same schema versions.
    static std::shared_ptr<const ColumnTypes> of(SqliteDatabase& db);
    // Built from (table, column, declared type) triples; for tests.
    static std::shared_ptr<const ColumnTypes> fromColumns(
        const std::initializer_list<std::initializer_list<QString>>& columns);

private:
    void add(const QString& table, const QString& column, const QString& declaredType);
    void seal();

    QSet<QString> numeric_; // "TABLE.COLUMN", upper case
    QSet<QString> other_;
    std::uint64_t fingerprint_ = 0;
};

} // namespace platform::db
