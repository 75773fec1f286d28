// The journal a database file keeps once written: WAL on a local disk where
// its two files can be made beside the file, the rollback journal on a file
// system other computers share or where they cannot be made; and what an
// open or a write says when a file beside the database cannot be made.

#include "platform/db/DbErrors.h"
#include "platform/db/SharedFileSystem.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/platform/db/SqliteTestSupport.h"
#include "tests/support/CarpetaCerrada.h"
#include "tests/support/CarpetaDeRed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

using platform::Variant;
using platform::VbError;
using platform::db::DatabaseFailure;
using platform::db::databaseFailureOf;
using platform::db::SqliteDatabase;
using sqlitetest::thrownBy;

namespace {

constexpr std::int32_t kUnspecified = -2147467259;

// A file in the rollback journal with one row, made by the engine alone;
// in WAL when told.
void makeFile(const QString& path, bool wal = false)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    if (wal) {
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(raw);
}

// The file's format bytes 18 and 19: 1 the rollback journal, 2 WAL.
QByteArray formatBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(20).mid(18) : QByteArray();
}

QString journalOf(SqliteDatabase& db)
{
    return db.query(QStringLiteral("PRAGMA journal_mode")).value(0, 0).stringValue();
}

const QByteArray kRollback("\x01\x01", 2);
const QByteArray kWal("\x02\x02", 2);

} // namespace

// Two connections write one file in turn; which journal it keeps, and
// both stay able to write.
TEST(SqliteJournal, TheJournalFollowsTheFileSystemAndWhatLiesBesideTheFile)
{
    struct Case {
        const char* what;
        bool shared;
        bool startsInWal;
        const char* folderBeside; // a folder under this name beside the file
        QString journal;
        QByteArray format;
    } cases[] = {
        {"a local disk", false, false, nullptr, QStringLiteral("wal"), kWal},
        {"a network share", true, false, nullptr, QStringLiteral("delete"), kRollback},
        {"a WAL file on a network share", true, true, nullptr, QStringLiteral("delete"), kRollback},
        {"a folder where the WAL index goes", false, false, "-shm", QStringLiteral("delete"), kRollback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path, c.startsInWal);
        if (c.folderBeside) {
            ASSERT_TRUE(QDir().mkdir(path + QLatin1String(c.folderBeside)));
        }
        std::optional<testsupport::CarpetaDeRed> share;
        if (c.shared)
            share.emplace();
        {
            SqliteDatabase deskA;
            SqliteDatabase deskB;
            deskA.open(path);
            deskA.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
            EXPECT_EQ(journalOf(deskA), c.journal);
            deskB.open(path);
            deskB.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
            EXPECT_EQ(journalOf(deskB), c.journal);
            deskA.execute(QStringLiteral("INSERT INTO T VALUES (4)"));
            EXPECT_EQ(deskB.query(QStringLiteral("SELECT Sum(A) FROM T")).value(0, 0), Variant(10));
        }
        EXPECT_EQ(formatBytes(path), c.format);
        if (c.shared) {
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.db")});
        }
        // Another program that writes the file as it stands still can.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "INSERT INTO T VALUES (5)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
}

// A folder under the name of the file that WAL or the rollback journal
// makes beside the database: the open names it instead of saying the
// file is missing, and nothing is made or changed.
TEST(SqliteJournal, AnOpenNamesTheFolderInTheWayOfAFileBesideTheDatabase)
{
    for (const char* suffix : {"-wal", "-journal"}) {
        SCOPED_TRACE(suffix);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path);
        ASSERT_TRUE(QDir().mkdir(path + QLatin1String(suffix)));
        SqliteDatabase db;
        const VbError error = thrownBy([&] { db.open(path); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(),
                  QStringLiteral("No se puede abrir la base de datos '%1': junto a ella hay una carpeta llamada "
                                 "'t.db%2' donde se tiene que crear un archivo de trabajo de la base de datos. Quite "
                                 "esa carpeta o cámbiele el nombre.")
                      .arg(path, QLatin1String(suffix)));
        EXPECT_EQ(databaseFailureOf(error), DatabaseFailure::FolderRefusesFiles);
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(formatBytes(path), kRollback);
    }
}

// The database's folder takes no new file (an immutable folder, a share
// that lets files change but not be made): outside WAL no write can make
// its journal. The check before an action sees it, the write says so and
// changes nothing, and reading goes on; once the folder takes files again
// the next write goes through.
TEST(SqliteJournal, AFolderThatTakesNoNewFileRefusesWritesPlainlyAndChangesNothing)
{
    testsupport::CarpetaCerrada carpeta;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.db"));
    makeFile(path);
    SqliteDatabase db;
    db.open(path);
    EXPECT_FALSE(db.folderRefusesNewFiles());
    carpeta.cierra(dir.path());
    EXPECT_TRUE(db.folderRefusesNewFiles());
    EXPECT_FALSE(db.isReadOnly());

    const VbError error = thrownBy([&] { db.execute(QStringLiteral("INSERT INTO T VALUES (2)")); });
    EXPECT_EQ(error.number(), kUnspecified);
    EXPECT_EQ(error.description(), QStringLiteral("No se puede crear un archivo en la carpeta de la base de datos '%1'.")
                                       .arg(QDir(dir.path()).absolutePath()));
    EXPECT_EQ(databaseFailureOf(error), DatabaseFailure::FolderRefusesFiles);
    EXPECT_GT(carpeta.archivosRechazados(), 0);
    EXPECT_EQ(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(1));
    EXPECT_EQ(formatBytes(path), kRollback);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.db")});

    carpeta.abre();
    db.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    // The next opening takes WAL; its files made, a folder closed now
    // refuses nothing.
    SqliteDatabase next;
    next.open(path);
    next.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    EXPECT_EQ(journalOf(next), QStringLiteral("wal"));
    carpeta.cierra(dir.path());
    EXPECT_FALSE(next.folderRefusesNewFiles());
    next.execute(QStringLiteral("INSERT INTO T VALUES (4)"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(4));
}

TEST(SqliteJournal, NetworkFileSystemsAreToldByTheirType)
{
    struct Case {
        long type;
        bool shared;
    } cases[] = {
        {0x6969, true},                               // NFS
        {0x517B, true},                               // SMB
        {static_cast<long>(0xFF534D42u), true},       // CIFS
        {static_cast<long>(0xFE534D42u), true},       // SMB2
        {0x01021997, true},                           // 9P
        {0xEF53, false},                              // ext4
        {0x01021994, false},                          // tmpfs
        {0x58465342, false},                          // XFS
        {static_cast<long>(0x9123683Eu), false},      // Btrfs
        {0x65735546, false},                          // FUSE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(platform::db::isSharedFileSystemType(c.type), c.shared);
    }
    // This machine's temporary folder is a local disk.
    QTemporaryDir dir;
    EXPECT_FALSE(platform::db::onSharedFileSystem(dir.filePath(QStringLiteral("t.db"))));
}
