#pragma once
// A hook on one SQLite connection: while it lives, `alEmpezar` gets the text
// of each statement the connection starts (as SQLite was given it), before
// the statement reads anything; there a test may let another connection
// write between two reads.

#include <QString>

#include <functional>
#include <sqlite3.h>

namespace testsupport {

class AlEmpezarSentencia {
public:
    AlEmpezarSentencia(sqlite3* db, std::function<void(const QString&)> alEmpezar)
        : db_(db), alEmpezar_(std::move(alEmpezar))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &AlEmpezarSentencia::empieza, this);
    }
    ~AlEmpezarSentencia() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    AlEmpezarSentencia(const AlEmpezarSentencia&) = delete;
    AlEmpezarSentencia& operator=(const AlEmpezarSentencia&) = delete;

private:
    static int empieza(unsigned, void* self, void* stmt, void*)
    {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql)
            static_cast<AlEmpezarSentencia*>(self)->alEmpezar_(QString::fromUtf8(sql));
        return 0;
    }

    sqlite3* db_;
    std::function<void(const QString&)> alEmpezar_;
};

} // namespace testsupport
