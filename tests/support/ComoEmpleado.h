#pragma once
// Checks that permissions must bind: the superuser ignores them, so under it
// the check runs in a child process as the unprivileged "nobody", the
// folders above each path in `reachable` opened to it meanwhile
// (PassableAncestors). The check returns what went wrong, one line each;
// the test fails with them unless it returns none.
//
// And a WAL database whose program ended without closing it: a commit left
// in its -wal file, its -shm file gone.

#include "tests/support/PassableAncestors.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline void comoEmpleado(const std::function<QStringList()>& check, const QStringList& reachable)
{
    const auto run = [&] {
        const QStringList problems = check();
        for (const QString& problem : problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        return problems.isEmpty();
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(run());
        return;
    }
    std::list<PassableAncestors> opened;
    for (const QString& path : reachable)
        opened.emplace_back(path);
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(2);
            std::_Exit(run() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs sql on the WAL database at path in a process that ends without
// closing it, then removes its -shm file: the commit waits in the -wal file.
inline void dejaUnCommitEnElWal(const QString& path, const char* sql)
{
    const pid_t writer = fork();
    if (writer == 0) {
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &raw);
        sqlite3_exec(raw, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        std::_Exit(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_EQ(status, 0);
    QFile::remove(path + QStringLiteral("-shm"));
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
}

} // namespace testsupport
