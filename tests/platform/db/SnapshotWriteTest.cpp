// Writes decided on one snapshot: no lock while the work reads, the work
// run again on what another connection committed before its first write,
// another connection's lock waited for, and after a few refusals a run with
// the lock held from its start.

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/SnapshotWrite.h"

#include "tests/platform/db/SqliteTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

using platform::db::Connection;
using platform::db::writeFromSnapshot;
using sqlitetest::programConnectionString;

namespace {

const QString kPassword = QStringLiteral("Xk7-pQ2-m9Z");

class SnapshotWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("datos.db"));
        sqlitetest::makeDatabase(path,
                                 QStringLiteral("CREATE TABLE NOTAS (TEXTO VARCHAR(40) COLLATE JETTEXT);"
                                                "INSERT INTO NOTAS VALUES ('a'); INSERT INTO NOTAS VALUES ('b');"),
                                 kPassword);
        connectionString = programConnectionString(path, kPassword);
        cn = open();
        other = open();
        // Both in WAL, as every connection of the program once it writes.
        other->executeAction(QStringLiteral("DELETE FROM NOTAS WHERE TEXTO = 'z'"));
        cn->executeAction(QStringLiteral("DELETE FROM NOTAS WHERE TEXTO = 'z'"));
    }

    std::unique_ptr<Connection> open()
    {
        auto connection = std::make_unique<Connection>();
        connection->Open(connectionString);
        return connection;
    }
    static int count(Connection& connection)
    {
        return platform::CLng(connection.query(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).value(0, 0));
    }
    // Whether the other connection could take the write lock now (without
    // waiting); it lets it go at once.
    bool otherCouldWrite()
    {
        other->database().setBusyTimeout(0);
        const bool free = sqlite3_exec(other->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (free)
            sqlite3_exec(other->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        other->database().setBusyTimeout(platform::db::SqliteDatabase::kBusyTimeoutMs);
        return free;
    }
    QStringList notes()
    {
        QStringList list;
        const auto rows = cn->query(QStringLiteral("SELECT TEXTO FROM NOTAS ORDER BY rowid"));
        for (int r = 0; r < rows.rowCount(); ++r)
            list << platform::CStr(rows.value(r, 0));
        return list;
    }

    QTemporaryDir dir;
    QString connectionString;
    std::unique_ptr<Connection> cn;
    std::unique_ptr<Connection> other;
};

} // namespace

// The work counts the rows it sees and writes that count; the other
// connection commits a row before the work's write on the runs listed.
TEST_F(SnapshotWriteTest, TheWorkHoldsNoLockWhileItReadsAndRunsAgainOnWhatAnotherConnectionCommitted)
{
    struct Case {
        const char* what;
        std::function<bool(int run)> otherCommitsAt;
        int runs;
        QStringList after;
    } cases[] = {
        {"nobody else writes", [](int) { return false; }, 1, {"a", "b", "seen 2"}},
        {"another connection commits once", [](int run) { return run == 1; }, 2, {"a", "b", "x1", "seen 3"}},
        // Three refusals; the fourth run holds the lock from its start.
        {"another connection commits at every chance", [](int) { return true; }, 4,
         {"a", "b", "x1", "x2", "x3", "seen 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cn->executeAction(QStringLiteral("DELETE FROM NOTAS WHERE TEXTO <> 'a' AND TEXTO <> 'b'"));
        int runs = 0;
        bool freeWhileReading = true;
        const bool committed = writeFromSnapshot(*cn, [&] {
            ++runs;
            const int seen = count(*cn);
            if (runs <= 3)
                freeWhileReading = freeWhileReading && otherCouldWrite();
            else
                EXPECT_FALSE(otherCouldWrite()) << "the last run holds the lock";
            if (runs <= 3 && c.otherCommitsAt(runs))
                other->executeAction(QStringLiteral("INSERT INTO NOTAS VALUES ('x") + QString::number(runs) +
                                     QStringLiteral("')"));
            cn->executeAction(QStringLiteral("INSERT INTO NOTAS VALUES ('seen ") + QString::number(seen) +
                              QStringLiteral("')"));
            return true;
        });
        EXPECT_TRUE(committed);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(freeWhileReading);
        EXPECT_EQ(cn->transactionLevel(), 0);
        EXPECT_EQ(notes(), c.after);
    }
}

// Another connection holds the lock as the work first writes: it is waited
// for, and the work runs again on what that connection wrote. Held longer
// than the connection's busy timeout, the locked error reaches the caller
// and nothing is written.
TEST_F(SnapshotWriteTest, AnotherConnectionsLockIsWaitedForAsLongAsTheBusyTimeout)
{
    std::atomic<bool> holding = false;
    std::thread holder;
    int runs = 0;
    const bool committed = writeFromSnapshot(*cn, [&] {
        ++runs;
        const int seen = count(*cn);
        if (runs == 1) {
            holder = std::thread([&] {
                Connection writer;
                writer.Open(connectionString);
                writer.BeginTrans();
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                writer.executeAction(QStringLiteral("INSERT INTO NOTAS VALUES ('x')"));
                writer.CommitTrans();
            });
            while (!holding)
                std::this_thread::yield();
        }
        cn->executeAction(QStringLiteral("INSERT INTO NOTAS VALUES ('seen ") + QString::number(seen) + QStringLiteral("')"));
        return true;
    });
    holder.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(notes(), (QStringList{"a", "b", "x", "seen 3"}));

    // Never let go.
    cn->database().setBusyTimeout(50);
    runs = 0;
    other->BeginTrans();
    const platform::VbError locked = sqlitetest::thrownBy([&] {
        writeFromSnapshot(*cn, [&] {
            ++runs;
            cn->executeAction(QStringLiteral("INSERT INTO NOTAS VALUES ('y')"));
            return true;
        });
    });
    other->RollbackTrans();
    EXPECT_EQ(locked.description(), QStringLiteral("No se pudo actualizar; bloqueado actualmente."));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(notes(), (QStringList{"a", "b", "x", "seen 3"}));
}

// Work that declines, or fails, leaves nothing written; inside an open
// transaction it runs once, in a savepoint of it.
TEST_F(SnapshotWriteTest, WorkThatDeclinesOrFailsLeavesNothing)
{
    const auto write = [&] { cn->executeAction(QStringLiteral("INSERT INTO NOTAS VALUES ('c')")); };
    EXPECT_FALSE(writeFromSnapshot(*cn, [&] {
        write();
        return false;
    }));
    EXPECT_THROW(writeFromSnapshot(*cn,
                                   [&]() -> bool {
                                       write();
                                       throw std::runtime_error("a mitad");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(notes(), (QStringList{"a", "b"}));

    cn->BeginTrans();
    int level = 0;
    EXPECT_FALSE(writeFromSnapshot(*cn, [&] {
        level = cn->transactionLevel();
        write();
        return false;
    }));
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(writeFromSnapshot(*cn, [&] {
        write();
        return true;
    }));
    cn->CommitTrans();
    EXPECT_EQ(notes(), (QStringList{"a", "b", "c"}));
}
