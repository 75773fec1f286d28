// DurableCommits: every commit synced while it lives, the rollback journal's
// deletion included (EXTRA), whatever the connection had; the connection's
// own setting afterwards.

#include "platform/Conversions.h"
#include "platform/db/DurableCommits.h"

#include "tests/platform/db/SqliteTestSupport.h"

namespace {

int synchronous(platform::db::SqliteDatabase& db)
{
    return platform::CLng(db.query(QStringLiteral("PRAGMA synchronous")).value(0, 0));
}

TEST(DurableCommitsTest, CommitsAreSyncedWithTheJournalsDeletionWhileItLivesAndTheOwnSettingComesBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    sqlitetest::makeDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER)"));
    platform::db::SqliteDatabase db;
    db.open(path);
    EXPECT_EQ(synchronous(db), 1); // NORMAL, as every connection opens
    struct Case {
        int own, during;
    } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        db.executeScript(QStringLiteral("PRAGMA synchronous=") + QString::number(c.own));
        {
            const platform::db::DurableCommits duradero(db);
            EXPECT_EQ(synchronous(db), c.during);
            db.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        }
        EXPECT_EQ(synchronous(db), c.own);
    }
    EXPECT_EQ(platform::CLng(db.query(QStringLiteral("SELECT COUNT(*) FROM T")).value(0, 0)), 4);
}

} // namespace
