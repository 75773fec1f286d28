#pragma once
// The statements run on one SQLite connection while a StatementLog lives,
// or on the connections opened while a NewConnectionsStatementLog lives, as
// SQLite was given them (the Jet SQL already translated), for tests that
// check what an operation reads and how (QueryPlan.h).

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace testsupport {

// The statements as SQLite was given them; a trigger's statements, which
// come as comments of the one that fired them, are left out.
class Statements {
public:
    const QStringList& statements() const { return statements_; }
    // How many of them name `text`.
    qsizetype naming(const QString& text) const
    {
        qsizetype n = 0;
        for (const QString& sql : statements_)
            n += sql.contains(text, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

protected:
    static int record(unsigned, void* self, void* stmt, void*)
    {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (self && sql && !QByteArray(sql).startsWith("--"))
            static_cast<Statements*>(self)->statements_ << QString::fromUtf8(sql);
        return 0;
    }

private:
    QStringList statements_;
};

class StatementLog : public Statements {
public:
    explicit StatementLog(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Statements::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

private:
    sqlite3* db_;
};

// The statements run on the connections opened while it lives (a window's
// data controls open their own); one at a time. A connection that outlives
// it records nothing more.
class NewConnectionsStatementLog : public Statements {
public:
    NewConnectionsStatementLog()
    {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&NewConnectionsStatementLog::traceNew));
    }
    ~NewConnectionsStatementLog()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&NewConnectionsStatementLog::traceNew));
        current() = nullptr;
    }
    NewConnectionsStatementLog(const NewConnectionsStatementLog&) = delete;
    NewConnectionsStatementLog& operator=(const NewConnectionsStatementLog&) = delete;

private:
    static NewConnectionsStatementLog*& current()
    {
        static NewConnectionsStatementLog* log = nullptr;
        return log;
    }
    static int traced(unsigned type, void*, void* stmt, void* x)
    {
        return record(type, current(), stmt, x);
    }
    static int traceNew(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &NewConnectionsStatementLog::traced, nullptr);
        return SQLITE_OK;
    }
};

} // namespace testsupport
