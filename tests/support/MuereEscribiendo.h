#pragma once
// A kill -9 in the middle of a change: the work runs in a child process on
// a connection of its own to the fixture's database, and this process kills
// it (SIGKILL) as soon as the child has written the row at which `alMorir`
// answers true (the table written and how many rows it has written so far,
// counting from 1). The fixture's connection is closed across the fork and
// opened again afterwards. Fails the test when the child never got there.
//
//   muereEscribiendo(db, [](Connection& cn) { ...; },
//                    [](const QString& tabla, int filas) { return filas == 300; });

#include "platform/db/Connection.h"
#include "tests/support/DatabaseFixture.h"

#include <QString>

#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline void muereEscribiendo(DatabaseFixture& db, const std::function<void(platform::db::Connection&)>& trabajo,
                             const std::function<bool(const QString& tabla, int filas)>& alMorir)
{
    db.connection().Close(); // no SQLite connection crosses the fork
    int aviso[2];
    ASSERT_EQ(pipe(aviso), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        close(aviso[0]);
        platform::db::Connection cn(db.connectionString());
        cn.Open();
        struct Escritas {
            int fd;
            const std::function<bool(const QString&, int)>* alMorir;
            int n = 0;
        } escritas{aviso[1], &alMorir};
        sqlite3_update_hook(
            cn.handle(),
            [](void* datos, int, const char*, const char* tabla, sqlite3_int64) {
                auto* e = static_cast<Escritas*>(datos);
                if ((*e->alMorir)(QString::fromUtf8(tabla), ++e->n)) {
                    const char c = 'x';
                    if (write(e->fd, &c, 1) == 1)
                        for (;;)
                            pause();
                    _exit(3);
                }
            },
            &escritas);
        trabajo(cn);
        _exit(0); // never there: the parent sees the pipe close
    }
    close(aviso[1]);
    pollfd espera{aviso[0], POLLIN, 0};
    char c = 0;
    const bool llego = poll(&espera, 1, 60000) == 1 && read(aviso[0], &c, 1) == 1;
    close(aviso[0]);
    kill(hijo, SIGKILL);
    int status = 0;
    waitpid(hijo, &status, 0);
    db.connection().Open();
    ASSERT_TRUE(llego) << "the child did not get there";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

} // namespace testsupport
