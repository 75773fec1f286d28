#pragma once
// SQLite's plan for a statement (EXPLAIN QUERY PLAN), one step a line, for
// tests that check a query reads through its keys rather than scanning.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace testsupport {

inline QString queryPlan(sqlite3* db, const QString& sql)
{
    QStringList steps;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("(no plan: %1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return steps.join(QLatin1Char('\n'));
}

} // namespace testsupport
