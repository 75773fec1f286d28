// Statements run with the file's triggers off: none fires (a statement
// prepared before included), a cascade of the foreign keys still runs, and
// the triggers fire again afterwards, also after an error and after a call
// inside another.

#include "tests/platform/db/SqliteTestSupport.h"

#include "platform/Conversions.h"
#include "platform/db/WithoutTriggers.h"

#include <gtest/gtest.h>

namespace {

using platform::db::SqliteDatabase;
using platform::db::withoutTriggers;

class WithoutTriggersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        sqlitetest::makeDatabase(path, QStringLiteral(
            "CREATE TABLE P (K INTEGER PRIMARY KEY, V);"
            "CREATE TABLE H (K INTEGER REFERENCES P (K) ON DELETE CASCADE, V);"
            "CREATE TABLE LOG (T);"
            "CREATE TRIGGER P_CAMBIADA AFTER UPDATE OF V ON P BEGIN INSERT INTO LOG VALUES ('P' || OLD.K); END;"
            "CREATE TRIGGER H_BORRADA AFTER DELETE ON H BEGIN INSERT INTO LOG VALUES ('H' || OLD.K); END;"
            "INSERT INTO P VALUES (1, 'a'), (2, 'b');"
            "INSERT INTO H VALUES (1, 'x'), (2, 'y');"));
        db.open(path);
    }

    QString logged()
    {
        const auto rows = db.query(QStringLiteral("SELECT group_concat(T, ' ') FROM (SELECT T FROM LOG ORDER BY rowid)"));
        return rows.value(0, 0).isNull() ? QString() : platform::CStr(rows.value(0, 0));
    }

    QTemporaryDir dir;
    SqliteDatabase db;
};

TEST_F(WithoutTriggersTest, NoTriggerFiresButTheCascadeRunsAndTheyFireAgainAfterwards)
{
    const QString update = QStringLiteral("UPDATE P SET V = V || '+' WHERE K = ?1");
    db.execute(update, {platform::Variant(1)}); // prepared, and kept, with the triggers on
    withoutTriggers(db, [&] {
        EXPECT_EQ(db.execute(update, {platform::Variant(2)}), 1);
        EXPECT_EQ(db.execute(QStringLiteral("DELETE FROM P WHERE K = 1")), 1);
    });
    EXPECT_EQ(platform::CStr(db.query(QStringLiteral("SELECT group_concat(K) FROM H")).value(0, 0)), QStringLiteral("2"));
    EXPECT_EQ(logged(), QStringLiteral("P1"));

    db.execute(update, {platform::Variant(2)});
    EXPECT_EQ(logged(), QStringLiteral("P1 P2"));
}

TEST_F(WithoutTriggersTest, TheTriggersFireAgainAfterAnErrorAndAfterACallInsideAnother)
{
    EXPECT_THROW(withoutTriggers(db, [&] { db.execute(QStringLiteral("UPDATE NINGUNA SET V = 1")); }),
                 platform::VbError);
    db.execute(QStringLiteral("UPDATE P SET V = 'c' WHERE K = 1"));
    EXPECT_EQ(logged(), QStringLiteral("P1"));

    withoutTriggers(db, [&] {
        withoutTriggers(db, [&] { db.execute(QStringLiteral("UPDATE P SET V = 'd' WHERE K = 1")); });
        db.execute(QStringLiteral("UPDATE P SET V = 'e' WHERE K = 2"));
    });
    EXPECT_EQ(logged(), QStringLiteral("P1"));
    db.execute(QStringLiteral("DELETE FROM H WHERE K = 2"));
    EXPECT_EQ(logged(), QStringLiteral("P1 H2"));
}

} // namespace
