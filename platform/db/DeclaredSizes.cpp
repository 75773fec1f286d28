#include "platform/db/DeclaredSizes.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/StorageFormat.h"

#include <QStringList>

namespace platform::db {

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The condition under which the new value of column breaks its declared
// size; empty when its type declares none.
QString oversized(const QString& column, const QString& declaredType)
{
    const QString value = QStringLiteral("NEW.") + quoted(column);
    switch (columnKindFromDeclaredType(declaredType)) {
    case ColumnKind::Text:
        if (const int length = declaredTextLength(declaredType); length > 0)
            return QStringLiteral("length(%1) > %2").arg(value).arg(length);
        return {};
    case ColumnKind::Byte:
        return QStringLiteral("(typeof(%1) IN ('integer', 'real') AND (%1 < 0 OR %1 > 255))").arg(value);
    default:
        return {};
    }
}

QString tableChecksSql(SqliteDatabase& db, const QString& table)
{
    const ResultTable columns =
        db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"), {Variant(table)});
    QStringList names;
    QStringList conditions;
    QString refusals;
    for (int row = 0; row < columns.rowCount(); ++row) {
        const QString name = columns.value(row, 0).stringValue();
        const QString condition = oversized(name, columns.value(row, 1).stringValue());
        if (condition.isEmpty())
            continue;
        names.append(quoted(name));
        conditions.append(condition);
        // The first column that does not fit names itself in the refusal.
        const QString signal = QString::fromLatin1(kFieldTooSmallSignal) + QLatin1Char(':') + table
                               + QLatin1Char('.') + name;
        refusals += QStringLiteral(" SELECT RAISE(ABORT, '%1') WHERE %2;")
                        .arg(QString(signal).replace(QLatin1Char('\''), QLatin1String("''")), condition);
    }
    if (conditions.isEmpty())
        return {};
    const QString when = conditions.join(QLatin1String(" OR "));
    const QString body = QStringLiteral(" BEGIN") + refusals + QStringLiteral(" END;\n");
    const QString insertName = quoted(table + QStringLiteral("_SIZES_INSERT"));
    const QString updateName = quoted(table + QStringLiteral("_SIZES_UPDATE"));
    return QStringLiteral("DROP TRIGGER IF EXISTS %1;\n").arg(insertName)
        + QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3").arg(insertName, quoted(table), when) + body
        + QStringLiteral("DROP TRIGGER IF EXISTS %1;\n").arg(updateName)
        + QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4")
              .arg(updateName, names.join(QLatin1String(", ")), quoted(table), when)
        + body;
}

} // namespace

QString declaredSizeChecksSql(SqliteDatabase& db)
{
    const ResultTable tables = db.query(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QString sql;
    for (int row = 0; row < tables.rowCount(); ++row)
        sql += tableChecksSql(db, tables.value(row, 0).stringValue());
    return sql;
}

void addDeclaredSizeChecks(SqliteDatabase& db) { db.executeScript(declaredSizeChecksSql(db)); }

} // namespace platform::db
