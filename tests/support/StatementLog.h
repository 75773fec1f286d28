#pragma once
// The statements run on one SQLite connection while a StatementLog lives,
// as SQLite was given them (the Jet SQL already translated), for tests that
// check what an operation reads and how (QueryPlan.h).

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace testsupport {

class StatementLog {
public:
    explicit StatementLog(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::record, this); }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const QStringList& statements() const { return statements_; }
    // How many of them name `text`.
    qsizetype naming(const QString& text) const
    {
        qsizetype n = 0;
        for (const QString& sql : statements_)
            n += sql.contains(text, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

private:
    static int record(unsigned, void* self, void* stmt, void*)
    {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        // A trigger's statements come as comments of the one that fired them.
        if (sql && !QByteArray(sql).startsWith("--"))
            static_cast<StatementLog*>(self)->statements_ << QString::fromUtf8(sql);
        return 0;
    }

    sqlite3* db_;
    QStringList statements_;
};

} // namespace testsupport
