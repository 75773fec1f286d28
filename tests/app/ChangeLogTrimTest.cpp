// The change log's trim off the openings: a connection's opening leaves the
// log as it is and the trim follows on a thread and a connection of its
// own, stopped by the program's close; a trim killed at any point leaves the
// log whole, and a later check still finds every change. In WAL and in the
// rollback journal (a file on a share).

#include "schema/ChangeLog.h"
#include "schema/ChangeLogTrim.h"

#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/MuereEscribiendo.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

namespace {

using platform::Variant;
using testsupport::DatabaseFixture;

// Adds `rows` changes of service user 10001 to the log.
void fill(DatabaseFixture& db, qint64 rows)
{
    db.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
                              "INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1) "
                              "SELECT 'U', 'E01', 'C0001', 10001 FROM k"),
               {Variant(static_cast<double>(rows))});
}

// The log's first and last numbers and its rows: "first last rows".
std::string logState(DatabaseFixture& db)
{
    const schema::ChangeLogMark mark = schema::changeLogMark(db.connection().database());
    return QStringLiteral("%1 %2 %3").arg(mark.first).arg(mark.last).arg(db.count(QStringLiteral("REGISTRO_CAMBIOS"))).toStdString();
}

QString journal(DatabaseFixture& db)
{
    return platform::CStr(db.scalar(QStringLiteral("PRAGMA journal_mode"))).toLower();
}

// The log's changes after `after`, "U 10002" each.
QStringList changesAfter(DatabaseFixture& db, qint64 after)
{
    QStringList rows;
    schema::readChanges(db.connection().database(), after, std::numeric_limits<qint64>::max(),
                        [&](const schema::LoggedChange& c) {
                            rows << QString(QLatin1Char(c.table)) + u' ' + platform::CStr(c.key[0]);
                        });
    return rows;
}

class ChangeLogTrimTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            share_.emplace();
        db_.emplace();
        db().addUser({.code = 10001});
        db().addUser({.code = 10002});
        ASSERT_EQ(journal(db()), GetParam() ? QStringLiteral("delete") : QStringLiteral("wal"));
        delay_ = schema::ChangeLogTrim::setStartDelay(std::chrono::hours(1));
    }
    void TearDown() override
    {
        app::DataEnv::closeTARVO();
        schema::ChangeLogTrim::setStartDelay(delay_);
        db_.reset();
        share_.reset();
    }
    DatabaseFixture& db() { return *db_; }

    std::optional<testsupport::CarpetaDeRed> share_; // the file on a share: the rollback journal
    std::optional<DatabaseFixture> db_;
    std::chrono::milliseconds delay_{};
};

// A program connection's opening on a file whose log is long past what it
// keeps leaves the log as it is; its trim, started by that opening, waits,
// and the program's close stops it with nothing deleted. Started again with
// no wait, it deletes all past what the log keeps off the opening, and its
// thread ends.
TEST_P(ChangeLogTrimTest, AnOpeningLeavesTheLogAsItIsAndTheTrimFollowsOffIt)
{
    fill(db(), schema::kChangesKept + 3 * schema::kTrimBatchRowsMost);
    const std::string before = logState(db());
    const schema::ChangeLogMark mark = schema::changeLogMark(db().connection().database());

    app::DataEnv::TARVO(); // the program's set-up on every connection it opens
    {
        platform::db::Connection program(db().connectionString());
        program.Open();
        EXPECT_EQ(logState(db()), before);
        EXPECT_TRUE(schema::ChangeLogTrim::running());
    }
    app::DataEnv::closeTARVO();
    EXPECT_FALSE(schema::ChangeLogTrim::running());
    EXPECT_EQ(logState(db()), before);

    schema::ChangeLogTrim::setStartDelay(std::chrono::milliseconds(0));
    {
        platform::db::Connection program(db().connectionString());
        program.Open();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (schema::ChangeLogTrim::running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(schema::ChangeLogTrim::running());
    EXPECT_EQ(logState(db()), QStringLiteral("%1 %2 %3")
                                  .arg(mark.last - schema::kChangesKept + 1)
                                  .arg(mark.last)
                                  .arg(schema::kChangesKept)
                                  .toStdString());
}

// The trim in a process of its own, killed (SIGKILL) between two batches or
// in the middle of one: the log is whole (from its first change to its last,
// none missing, the last kept), the file sound, a mark taken before the trim
// within what the log keeps still reads every change after it, and one made
// afterwards; a later trim ends the work.
TEST_P(ChangeLogTrimTest, ATrimKilledAnywhereLeavesTheLogWholeAndEveryChangeFound)
{
    struct Case {
        const char* what;
        int afterBatches; // killed in the pause after that many batches
        int atRowDeleted; // or at that row deleted (the first batch takes 2,000)
    } cases[] = {
        {"between the first two batches", 1, 0},
        {"between the third and the fourth", 3, 0},
        {"in the second batch", 0, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(QStringLiteral("DELETE FROM REGISTRO_CAMBIOS"));
        fill(db(), schema::kChangesKept + 3 * schema::kTrimBatchRowsMost);
        const schema::ChangeLogMark since = schema::changeLogMark(db().connection().database());
        db().execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738' WHERE COD_USU = 10002"));
        db().execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332' WHERE COD_USU = 10001"));
        const QStringList changed{QStringLiteral("U 10002"), QStringLiteral("U 10001")};
        ASSERT_EQ(changesAfter(db(), since.last), changed);
        const schema::ChangeLogMark before = schema::changeLogMark(db().connection().database());

        // Between batches the trim writes a row of a table of its own
        // connection (no lock of the file taken), where it is killed.
        testsupport::muereEscribiendo(
            db(),
            [&](platform::db::Connection& cn) {
                int batches = 0;
                schema::trimChangeLog(cn.database(), [&](int) {
                    if (++batches == c.afterBatches)
                        cn.database().executeScript(
                            QStringLiteral("CREATE TEMP TABLE PAUSA (N); INSERT INTO temp.PAUSA VALUES (1)"));
                    return true;
                });
            },
            [&](const QString& table, int rows) {
                return c.atRowDeleted > 0 ? rows == c.atRowDeleted : table == QLatin1String("PAUSA");
            });

        EXPECT_EQ(platform::CStr(db().scalar(QStringLiteral("PRAGMA integrity_check"))), QStringLiteral("ok"));
        const schema::ChangeLogMark now = schema::changeLogMark(db().connection().database());
        EXPECT_EQ(now.last, before.last);
        EXPECT_EQ(db().count(QStringLiteral("REGISTRO_CAMBIOS")), now.last - now.first + 1);
        EXPECT_GT(now.first, before.first) << "a batch was committed before the kill";
        EXPECT_LE(now.first, before.last - schema::kChangesKept + 1);
        EXPECT_TRUE(schema::changesKeptSince(since, now));
        db().execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '00491500051234567892' WHERE COD_USU = 10001"));
        EXPECT_EQ(changesAfter(db(), since.last), changed + QStringList{QStringLiteral("U 10001")});

        schema::trimChangeLog(db().connection().database(), [](int) { return true; });
        const schema::ChangeLogMark trimmed = schema::changeLogMark(db().connection().database());
        EXPECT_EQ(trimmed.first, trimmed.last - schema::kChangesKept + 1);
        EXPECT_EQ(changesAfter(db(), since.last), changed + QStringList{QStringLiteral("U 10001")});
    }
}

INSTANTIATE_TEST_SUITE_P(BothJournals, ChangeLogTrimTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("RollbackJournalOnAShare") : std::string("WalOnALocalDisk");
                         });

} // namespace
