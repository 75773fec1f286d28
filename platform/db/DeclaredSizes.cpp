#include "platform/db/DeclaredSizes.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/StorageFormat.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace platform::db {

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The condition under which value (a column, or the new row's column)
// breaks the column's declared size; empty when its type declares none.
QString oversized(const QString& value, const QString& declaredType)
{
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

// Named for the column it keeps, so a refusal can name the field.
QString constraintName(const QString& table, const QString& column)
{
    return quoted(QLatin1String(kDeclaredSizeConstraintPrefix) + table + QLatin1Char('.') + column);
}

ResultTable columnsOf(SqliteDatabase& db, const QString& table)
{
    return db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"), {Variant(table)});
}

QString tableChecksSql(SqliteDatabase& db, const QString& table)
{
    const ResultTable columns = columnsOf(db, table);
    const QString definition =
        db.query(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"), {Variant(table)})
            .value(0, 0)
            .stringValue();
    QStringList names;
    QStringList conditions;
    QString refusals;
    for (int row = 0; row < columns.rowCount(); ++row) {
        const QString name = columns.value(row, 0).stringValue();
        const QString condition =
            oversized(QStringLiteral("NEW.") + quoted(name), columns.value(row, 1).stringValue());
        // A column whose own constraint keeps its size needs no trigger.
        if (condition.isEmpty() || definition.contains(QStringLiteral("CONSTRAINT ") + constraintName(table, name)))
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

QString withDeclaredSizeConstraints(SqliteDatabase& db, const QString& script)
{
    // The tables as the engine reads them, made and undone.
    std::vector<std::pair<QString, QString>> definitions; // as written, with the constraints
    db.executeScript(QStringLiteral("SAVEPOINT declared_sizes"));
    try {
        db.executeScript(script);
        const ResultTable tables = db.query(QStringLiteral(
            "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY name"));
        for (int row = 0; row < tables.rowCount(); ++row) {
            const QString definition = tables.value(row, 1).stringValue();
            const QString table = tables.value(row, 0).stringValue();
            const ResultTable columns = columnsOf(db, table);
            QStringList constraints;
            for (int c = 0; c < columns.rowCount(); ++c) {
                const QString name = columns.value(c, 0).stringValue();
                const QString condition = oversized(quoted(name), columns.value(c, 1).stringValue());
                if (!condition.isEmpty())
                    constraints.append(
                        QStringLiteral("CONSTRAINT %1 CHECK (NOT (%2))").arg(constraintName(table, name), condition));
            }
            const qsizetype close = definition.lastIndexOf(QLatin1Char(')'));
            if (constraints.isEmpty() || close < 0)
                continue;
            definitions.emplace_back(definition, definition.left(close).trimmed() + QStringLiteral(",\n    ") +
                                                     constraints.join(QStringLiteral(",\n    ")) +
                                                     QStringLiteral("\n)"));
        }
    } catch (...) {
        db.executeScript(QStringLiteral("ROLLBACK TO declared_sizes; RELEASE declared_sizes"));
        throw;
    }
    db.executeScript(QStringLiteral("ROLLBACK TO declared_sizes; RELEASE declared_sizes"));

    // A statement not found as the engine keeps it is left as written: the
    // triggers keep its sizes.
    QString result = script;
    for (const auto& [written, constrained] : definitions) {
        const qsizetype at = result.indexOf(written);
        if (at >= 0 && result.indexOf(written, at + 1) < 0)
            result.replace(at, written.size(), constrained);
    }
    return result;
}

} // namespace platform::db
