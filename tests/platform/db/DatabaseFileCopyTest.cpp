// Backups and compacted copies of a database file that another connection
// holds open: what the copy holds, what it leaves beside it, and the errors.

#include "platform/db/DatabaseFileCopy.h"

#include "platform/Conversions.h"
#include "platform/VbError.h"
#include "platform/db/DatabasePassword.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using namespace platform::db;

namespace {

const QString kPassword = QStringLiteral("Clave-1234");

class DatabaseFileCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        source_ = path(QStringLiteral("datos.mdb"));
        live_.open(source_, OpenMode::Create);
        live_.executeScript(QStringLiteral(
            "CREATE TABLE EMPRESAS (COD TEXT PRIMARY KEY, NOMBRE TEXT);"
            "CREATE INDEX IX_NOMBRE ON EMPRESAS (NOMBRE COLLATE JETTEXT);"
            "CREATE TABLE RELLENO (X BLOB);"));
        live_.execute(QStringLiteral("INSERT INTO EMPRESAS VALUES ('E01', 'ÁLAMO'), ('E02', 'BÉTULA')"));
        // Free pages for the compaction to drop.
        for (int i = 0; i < 50; ++i)
            live_.execute(QStringLiteral("INSERT INTO RELLENO VALUES (zeroblob(4000))"));
        live_.execute(QStringLiteral("DELETE FROM RELLENO"));
        setDatabasePassword(live_.handle(), kPassword);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QStringList folder() const
    {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A value of the first row of sql on the file at file.
    static Variant scalar(const QString& file, const QString& sql)
    {
        SqliteDatabase db;
        db.open(file, OpenMode::ReadOnly);
        const ResultTable rows = db.query(sql);
        return rows.rowCount() > 0 ? rows.value(0, 0) : Variant();
    }

    static std::int32_t errorNumber(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const VbError& error) {
            return error.number();
        }
        return 0;
    }

    QTemporaryDir dir_;
    QString source_;
    SqliteDatabase live_;
};

} // namespace

TEST_F(DatabaseFileCopyTest, BackupTakesTheCommittedStateWhileAWriterHoldsTheFile)
{
    SqliteDatabase writer;
    writer.open(source_);
    writer.execute(QStringLiteral("BEGIN"));
    writer.execute(QStringLiteral("INSERT INTO EMPRESAS VALUES ('E99', 'SIN CONFIRMAR')"));

    const QString copy = path(QStringLiteral("copia.mdb"));
    backupDatabaseFile(source_, copy);
    writer.execute(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(CStr(scalar(copy, QStringLiteral("SELECT group_concat(COD, ',') FROM "
                                               "(SELECT COD FROM EMPRESAS ORDER BY COD)"))),
              QStringLiteral("E01,E02"));
    EXPECT_EQ(CStr(scalar(copy, QStringLiteral("PRAGMA journal_mode"))), QStringLiteral("delete"));
    EXPECT_TRUE(quickCheckDatabaseFile(copy));
    // A page copy: the password gate comes along.
    SqliteDatabase check;
    check.open(copy, OpenMode::ReadOnly);
    EXPECT_TRUE(hasDatabasePassword(check.handle()));
    check.close();
    EXPECT_FALSE(folder().contains(QStringLiteral("copia.mdb-wal")));
    EXPECT_FALSE(folder().contains(QStringLiteral("copia.mdb-journal")));
}

TEST_F(DatabaseFileCopyTest, CompactedCopyHasNoFreePagesAndNoPassword)
{
    const QString copy = path(QStringLiteral("~tmp.mdb"));
    compactDatabaseFile(source_, kPassword, copy);

    EXPECT_GT(CLng(scalar(source_, QStringLiteral("PRAGMA freelist_count"))), 0);
    EXPECT_EQ(CLng(scalar(copy, QStringLiteral("PRAGMA freelist_count"))), 0);
    EXPECT_EQ(CStr(scalar(copy, QStringLiteral("PRAGMA journal_mode"))), QStringLiteral("delete"));
    EXPECT_EQ(CLng(scalar(copy, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name='MSysPassword'"))),
              0);
    EXPECT_EQ(CStr(scalar(copy, QStringLiteral("SELECT NOMBRE FROM EMPRESAS WHERE COD='E02'"))),
              QStringLiteral("BÉTULA"));
    EXPECT_TRUE(quickCheckDatabaseFile(copy));
    for (const QString& name : folder())
        EXPECT_TRUE(name.startsWith(QStringLiteral("datos.mdb")) || name == QStringLiteral("~tmp.mdb"))
            << name.toStdString();
}

TEST_F(DatabaseFileCopyTest, FailuresLeaveNoTargetBehind)
{
    const QString target = path(QStringLiteral("destino.mdb"));
    const QString notADatabase = path(QStringLiteral("texto.mdb"));
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("esto no es una base de datos, ni lo pretende").repeated(200));
    }
    const QString existing = path(QStringLiteral("existe.mdb"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    struct Case {
        const char* what;
        std::function<void()> call;
        std::int32_t number;
    };
    const std::vector<Case> cases = {
        {"backup of a missing file", [&] { backupDatabaseFile(path(QStringLiteral("no.mdb")), target); },
         dberr::Unspecified},
        {"backup of a file that is no database", [&] { backupDatabaseFile(notADatabase, target); },
         dberr::Unspecified},
        {"backup over an existing file", [&] { backupDatabaseFile(source_, existing); }, 58},
        {"compaction with a wrong password", [&] { compactDatabaseFile(source_, QStringLiteral("otra"), target); },
         dberr::InvalidPassword},
        {"compaction of a file that is no database", [&] { compactDatabaseFile(notADatabase, kPassword, target); },
         dberr::Unspecified},
        {"compaction over an existing file", [&] { compactDatabaseFile(source_, kPassword, existing); }, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumber(c.call), c.number);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral("-journal")));
    }
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("x"));
    }
}

TEST_F(DatabaseFileCopyTest, QuickCheckTellsADamagedFile)
{
    const QString copy = path(QStringLiteral("copia.mdb"));
    backupDatabaseFile(source_, copy);
    QString problem = QStringLiteral("stale");
    EXPECT_TRUE(quickCheckDatabaseFile(copy, &problem));

    // Scribble over the second half of every page after the first: the
    // b-tree pages no longer make sense.
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        for (qint64 page = 1; page * pageSize < file.size(); ++page) {
            file.seek(page * pageSize + 8);
            file.write(QByteArray(static_cast<int>(pageSize / 2), '\x7f'));
        }
    }
    EXPECT_FALSE(quickCheckDatabaseFile(copy, &problem));
    EXPECT_FALSE(problem.isEmpty());

    EXPECT_FALSE(quickCheckDatabaseFile(path(QStringLiteral("no.mdb")), &problem));
    EXPECT_FALSE(problem.isEmpty());
}
