// The journal a database file keeps once written: WAL on a local disk where
// its two files can be made beside the file, the rollback journal on a file
// system other computers share or where they cannot be made; and what an
// open or a write says when a file beside the database cannot be made.

#include "platform/Conversions.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FilesBesideDatabase.h"
#include "platform/db/SharedFileSystem.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/platform/db/SqliteTestSupport.h"
#include "platform/ErrorReport.h"
#include "tests/support/CarpetaCerrada.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/ComoEmpleado.h"
#include "tests/support/DiscoLleno.h"
#include "tests/support/MontajeSoloLectura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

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

// The file's application_id (header bytes 68–71, big-endian).
quint32 applicationId(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(72);
    quint32 id = 0;
    for (int i = 68; i < 72 && i < header.size(); ++i)
        id = (id << 8) | static_cast<quint8>(header[i]);
    return id;
}

// A desk on another computer that sees the database folder on a network
// share: a process of its own, forked before this process opens the file
// (no connection may cross a fork), whose every
// folder counts as a share. It opens, writes one row, closes or ends as
// told, one step at a time, and answers each step with one letter: 'k' done
// (a write made in the rollback journal), 'W' a write made in WAL, 'h' the
// write refused because another computer keeps the file in WAL, 'e' any
// other failure.
class PuestoEnRed {
public:
    explicit PuestoEnRed(const QString& path)
    {
        int haciaHijo[2];
        int haciaPadre[2];
        if (pipe(haciaHijo) != 0 || pipe(haciaPadre) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(haciaHijo[1]);
            close(haciaPadre[0]);
            atiende(path, haciaHijo[0], haciaPadre[1]);
            _exit(0);
        }
        close(haciaHijo[0]);
        close(haciaPadre[1]);
        orden_ = haciaHijo[1];
        respuesta_ = haciaPadre[0];
    }
    ~PuestoEnRed()
    {
        if (pid_ <= 0)
            return;
        close(orden_);
        close(respuesta_);
        waitpid(pid_, nullptr, 0);
    }
    PuestoEnRed(const PuestoEnRed&) = delete;
    PuestoEnRed& operator=(const PuestoEnRed&) = delete;

    char abre() { return manda('o'); }
    char escribe() { return manda('w'); }
    char cierra() { return manda('c'); }

private:
    char manda(char orden)
    {
        char letra = '?';
        if (write(orden_, &orden, 1) != 1 || read(respuesta_, &letra, 1) != 1)
            return '?';
        return letra;
    }

    static void atiende(const QString& path, int entrada, int salida)
    {
        platform::db::setSharedFileSystemProbe([](const QString&) { return true; });
        SqliteDatabase db;
        char orden = 0;
        while (read(entrada, &orden, 1) == 1) {
            char letra = 'k';
            try {
                if (orden == 'o') {
                    db.open(path);
                    db.setBusyTimeout(300);
                } else if (orden == 'w') {
                    db.execute(QStringLiteral("INSERT INTO T VALUES (100)"));
                    letra = journalOf(db) == QLatin1String("wal") ? 'W' : 'k';
                } else {
                    db.close();
                }
            } catch (const VbError& error) {
                letra = databaseFailureOf(error) == DatabaseFailure::WalHeldElsewhere ? 'h' : 'e';
            }
            if (write(salida, &letra, 1) != 1)
                break;
        }
    }

    pid_t pid_ = -1;
    int orden_ = -1;
    int respuesta_ = -1;
};

int rows(const QString& path)
{
    SqliteDatabase db;
    db.open(path, platform::db::OpenMode::ReadOnly);
    return db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0).longValue();
}

} // namespace

// A desk on this computer (this process) and a desk that sees the folder on
// a network share (another process), in either order, each keeping the file
// open or not: the share desk never writes in WAL; once it has reached the
// file nobody puts it back in WAL; while this computer keeps it in WAL the
// share desk's write is refused, nothing written, and goes through once
// this computer lets it go.
TEST(SqliteJournal, AFileReachedOverAShareIsNeverWrittenInWalAgain)
{
    const quint32 mark = static_cast<quint32>(SqliteDatabase::kReachedOverShareMark);

    SCOPED_TRACE("the computer holding the folder keeps the file open in WAL first");
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path);
        PuestoEnRed red(path);
        SqliteDatabase local;
        local.open(path);
        local.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
        ASSERT_EQ(journalOf(local), QStringLiteral("wal"));
        EXPECT_EQ(red.abre(), 'k');
        EXPECT_EQ(red.escribe(), 'h');
        EXPECT_EQ(red.escribe(), 'h');
        EXPECT_EQ(rows(path), 2);
        EXPECT_EQ(applicationId(path), 0u);
        // This computer's own saves go on meanwhile.
        local.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
        local.close();
        EXPECT_EQ(red.escribe(), 'k');
        EXPECT_EQ(formatBytes(path), kRollback);
        EXPECT_EQ(applicationId(path), mark);
        // Back on this computer, with the share desk still open: no WAL.
        local.open(path);
        local.execute(QStringLiteral("INSERT INTO T VALUES (4)"));
        EXPECT_EQ(journalOf(local), QStringLiteral("delete"));
        EXPECT_EQ(red.escribe(), 'k');
        EXPECT_EQ(rows(path), 6);
        EXPECT_EQ(formatBytes(path), kRollback);
        EXPECT_EQ(red.cierra(), 'k');
    }

    SCOPED_TRACE("the share desk writes first and stays open");
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path, true);
        PuestoEnRed red(path);
        EXPECT_EQ(red.abre(), 'k');
        EXPECT_EQ(red.escribe(), 'k');
        SqliteDatabase local;
        local.open(path);
        local.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
        EXPECT_EQ(journalOf(local), QStringLiteral("delete"));
        EXPECT_EQ(red.escribe(), 'k');
        local.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
        EXPECT_EQ(rows(path), 5);
        EXPECT_EQ(formatBytes(path), kRollback);
        EXPECT_EQ(applicationId(path), mark);
    }

    SCOPED_TRACE("each desk alone in turn, the share desk first");
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            {
                PuestoEnRed red(path);
                EXPECT_EQ(red.abre(), 'k');
                EXPECT_EQ(red.escribe(), 'k');
            }
            EXPECT_EQ(formatBytes(path), kRollback);
            SqliteDatabase local;
            local.open(path);
            local.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
            EXPECT_EQ(journalOf(local), QStringLiteral("delete"));
            local.close();
            EXPECT_EQ(formatBytes(path), kRollback);
        }
        EXPECT_EQ(rows(path), 5);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.db")});
    }

    SCOPED_TRACE("a file only this computer opens keeps WAL");
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path);
        SqliteDatabase local;
        local.open(path);
        local.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
        EXPECT_EQ(journalOf(local), QStringLiteral("wal"));
        EXPECT_EQ(applicationId(path), 0u);
    }
}

// The box a share desk shows when its write is refused so.
TEST(SqliteJournal, AWriteRefusedForAFileHeldInWalElsewhereSaysWhatToDo)
{
    const VbError error = platform::db::walHeldElsewhereError(QStringLiteral("/red/tarvo33.mdb"));
    EXPECT_EQ(error.number(), kUnspecified);
    EXPECT_EQ(databaseFailureOf(error), DatabaseFailure::WalHeldElsewhere);
    EXPECT_EQ(platform::databaseFailureText(error),
              QStringLiteral("La base de datos está abierta en el ordenador que guarda su carpeta de una forma que no "
                             "deja escribir en ella desde otro ordenador de la red: no se puede guardar ningún cambio "
                             "desde este puesto mientras siga abierta así.\r\rCierre el programa en el ordenador donde "
                             "está la carpeta de la base de datos y repita la operación; al volver a abrirlo allí, todos "
                             "los puestos podrán trabajar a la vez. Si aun así no se puede, cierre también este programa "
                             "y vuelva a abrirlo.\r\rNo se ha cambiado nada."));
}

// A folder under the name of the rollback journal, made while the file is
// open (a share keeps the file out of WAL): the write names it, and so does
// its box.
TEST(SqliteJournal, AWriteNamesTheFolderInTheWayOfItsJournal)
{
    testsupport::CarpetaDeRed share;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    makeFile(path);
    SqliteDatabase db;
    db.open(path);
    db.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    ASSERT_TRUE(QDir().mkdir(path + QStringLiteral("-journal")));
    const VbError error = thrownBy([&] { db.execute(QStringLiteral("INSERT INTO T VALUES (3)")); });
    EXPECT_EQ(databaseFailureOf(error), DatabaseFailure::FolderRefusesFiles);
    const QString named = QStringLiteral("No se puede escribir en la base de datos '%1': junto a ella hay una carpeta "
                                         "llamada 't.db-journal' donde se tiene que crear un archivo de trabajo de la "
                                         "base de datos. Quite esa carpeta o cámbiele el nombre.")
                              .arg(path);
    EXPECT_EQ(error.description(), named);
    EXPECT_EQ(platform::databaseFailureText(error, QStringLiteral("Nada.")), named + QStringLiteral("\r\rNada."));
    // The check before an action names it too.
    EXPECT_TRUE(db.folderRefusesNewFiles());
    ASSERT_TRUE(QDir().rmdir(path + QStringLiteral("-journal")));
    EXPECT_FALSE(db.folderRefusesNewFiles());
    EXPECT_EQ(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(2));
}

// The shared index beside a WAL file cannot be set up by a new connection:
// for want of room it is a full disk, when the disk fails it is a failing
// disk, each with its own box.
TEST(SqliteJournal, TheSharedIndexTellsAFullDiskFromAFailingOne)
{
    testsupport::DiscoLleno disco;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    makeFile(path, true);
    struct Case {
        const char* what;
        bool fails;
        DatabaseFailure failure;
        const char* startsWith;
    } cases[] = {
        {"a full disk", false, DatabaseFailure::DiskFull, "No queda espacio libre"},
        {"a failing disk", true, DatabaseFailure::DiskError, "No se ha podido leer o escribir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fails)
            disco.averia(dir.path());
        else
            disco.llena(dir.path());
        SqliteDatabase db;
        const VbError error = thrownBy([&] { db.open(path); });
        EXPECT_EQ(databaseFailureOf(error), c.failure);
        EXPECT_TRUE(platform::databaseFailureText(error).startsWith(QLatin1String(c.startsWith)))
            << qPrintable(platform::databaseFailureText(error));
        disco.vacia();
    }
}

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

// A folder beside the database under the name of a file stands in the way
// only of the journal that makes that file. Where the file's journal makes
// it, the open or the write names it and nothing is changed, and the
// check before an action finds it. Where it does not (the rollback
// journal makes no -wal or -shm file, WAL no -journal file), every
// connection reads and writes, and the file keeps its journal.
TEST(SqliteJournal, AFolderBesideTheDatabaseStandsInTheWayOnlyOfTheJournalThatMakesItsFile)
{
    enum class Stops { Nothing, Open, Write };
    struct Case {
        const char* what;
        bool wal;    // the file in WAL
        bool shared; // reached over a share: the rollback journal
        const char* suffix;
        Stops stops;
    } cases[] = {
        {"the rollback journal, a -shm folder", false, false, "-shm", Stops::Nothing},
        {"the rollback journal, a -wal folder", false, false, "-wal", Stops::Nothing},
        {"the rollback journal on a share, a -shm folder", false, true, "-shm", Stops::Nothing},
        {"the rollback journal on a share, a -wal folder", false, true, "-wal", Stops::Nothing},
        {"WAL, a -journal folder", true, false, "-journal", Stops::Nothing},
        {"the rollback journal, a -journal folder", false, false, "-journal", Stops::Write},
        {"the rollback journal on a share, a -journal folder", false, true, "-journal", Stops::Write},
        {"WAL reached over a share, a -journal folder", true, true, "-journal", Stops::Write},
        {"WAL, a -shm folder", true, false, "-shm", Stops::Write},
        {"WAL, a -wal folder", true, false, "-wal", Stops::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path, c.wal);
        const QString folder = path + QLatin1String(c.suffix);
        ASSERT_TRUE(QDir().mkdir(folder));
        const QByteArray format = formatBytes(path);
        std::optional<testsupport::CarpetaDeRed> share;
        if (c.shared)
            share.emplace();
        const QString named = QStringLiteral(": junto a ella hay una carpeta llamada 't.db%1' donde se tiene que crear "
                                             "un archivo de trabajo de la base de datos. Quite esa carpeta o cámbiele "
                                             "el nombre.")
                                  .arg(QLatin1String(c.suffix));
        SqliteDatabase db;
        if (c.stops == Stops::Open) {
            const VbError error = thrownBy([&] { db.open(path); });
            EXPECT_EQ(error.description(), QStringLiteral("No se puede abrir la base de datos '") + path + u'\'' + named);
            EXPECT_EQ(databaseFailureOf(error), DatabaseFailure::FolderRefusesFiles);
            EXPECT_FALSE(db.isOpen());
        } else if (c.stops == Stops::Write) {
            db.open(path);
            EXPECT_EQ(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(1));
            EXPECT_EQ(platform::db::folderInTheWayOfWrites(db), folder);
            EXPECT_EQ(db.folderRefusesNewFiles(), !c.wal);
            const VbError error = thrownBy([&] { db.execute(QStringLiteral("INSERT INTO T VALUES (2)")); });
            EXPECT_EQ(error.description(),
                      QStringLiteral("No se puede escribir en la base de datos '") + path + u'\'' + named);
            EXPECT_EQ(databaseFailureOf(error), DatabaseFailure::FolderRefusesFiles);
            EXPECT_EQ(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(1));
        } else {
            SqliteDatabase other;
            db.open(path);
            EXPECT_FALSE(db.folderRefusesNewFiles());
            EXPECT_TRUE(platform::db::folderInTheWayOfWrites(db).isEmpty());
            db.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
            other.open(path);
            other.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
            EXPECT_FALSE(other.folderRefusesNewFiles());
            EXPECT_TRUE(platform::db::folderInTheWayOfWrites(other).isEmpty());
            db.execute(QStringLiteral("INSERT INTO T VALUES (4)"));
            EXPECT_EQ(other.query(QStringLiteral("SELECT Sum(A) FROM T")).value(0, 0), Variant(10));
        }
        db.close();
        EXPECT_EQ(formatBytes(path), format);
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}

// The database on a read-only medium (a write-protected stick, a share
// mounted read-only), in either journal: it is read, it is read-only and
// not its folder's doing, a write is refused as on a read-only database,
// and a backup copies it. A WAL file whose last commit waits in its -wal
// file cannot be read whole there: its open and its backup are refused as
// read-only. Nothing is changed, and the file is written once the medium
// takes writes again.
TEST(SqliteJournal, OnAReadOnlyMediumTheDatabaseIsReadOnlyNotItsFolder)
{
    const QString readOnlySave = QStringLiteral(
        "La base de datos es de sólo lectura: no se puede guardar ningún cambio.\r\rCompruebe que el archivo de la base "
        "de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y repita la operación.\r\r"
        "No se ha guardado el registro.");
    struct Case {
        const char* what;
        bool wal;
        bool commitWaiting;
    } cases[] = {
        {"the rollback journal", false, false},
        {"WAL", true, false},
        {"WAL, a commit waiting in its -wal file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QTemporaryDir backups;
        ASSERT_TRUE(dir.isValid() && backups.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        makeFile(path, c.wal);
        if (c.commitWaiting)
            testsupport::dejaUnCommitEnElWal(path, "INSERT INTO T VALUES (2)");
        const QString copy = backups.filePath(QStringLiteral("copia.db"));
        const auto visto = testsupport::enSoloLectura(dir.path(), [&] {
            QStringList dicho;
            const auto readOnly = [](const VbError& error) {
                return databaseFailureOf(error) == DatabaseFailure::ReadOnly ? QStringLiteral("read-only")
                                                                             : error.description();
            };
            SqliteDatabase db;
            try {
                db.open(path);
                dicho << QStringLiteral("rows %1").arg(platform::CStr(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0)))
                      << QStringLiteral("read-only %1, its folder's %2").arg(db.isReadOnly()).arg(db.folderRefusesNewFiles());
                try {
                    db.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
                    dicho << QStringLiteral("written");
                } catch (const VbError& error) {
                    dicho << platform::databaseFailureText(error, QStringLiteral("No se ha guardado el registro."));
                }
            } catch (const VbError& error) {
                dicho << QStringLiteral("open: ") + readOnly(error);
            }
            try {
                platform::db::backupDatabaseFile(path, copy);
                dicho << QStringLiteral("copied");
            } catch (const VbError& error) {
                dicho << QStringLiteral("backup: ") + readOnly(error);
            }
            return dicho;
        });
        if (!visto)
            return;
        EXPECT_TRUE(visto->cajas.isEmpty());
        const QStringList expected = c.commitWaiting
            ? QStringList{QStringLiteral("open: read-only"), QStringLiteral("backup: read-only")}
            : QStringList{QStringLiteral("rows 1"), QStringLiteral("read-only 1, its folder's 0"), readOnlySave,
                          QStringLiteral("copied")};
        EXPECT_EQ(visto->dicho, expected);
        if (!c.commitWaiting) {
            SqliteDatabase copied;
            copied.open(copy, platform::db::OpenMode::ReadOnly);
            EXPECT_EQ(copied.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(1));
        }
        SqliteDatabase db;
        db.open(path);
        EXPECT_EQ(db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0), Variant(c.commitWaiting ? 2 : 1));
        db.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    }
}

// A WAL file that is read-only itself, with no -shm file, in a folder that
// takes no new file (as a clerk, whom permissions bind): it is read as it
// stands and is a read-only database, not its folder's doing; a write is
// refused as on a read-only database.
TEST(SqliteJournal, AReadOnlyWalFileInAFolderThatTakesNoNewFileIsReadOnlyNotItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.db"));
    makeFile(path, true);
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto passable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions folderBefore = QFile::permissions(dir.path());
    ASSERT_TRUE(QFile::setPermissions(path, readable));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | passable));
    testsupport::comoEmpleado(
        [&] {
            QStringList problems;
            SqliteDatabase db;
            try {
                db.open(path);
                if (db.query(QStringLiteral("SELECT Count(*) FROM T")).value(0, 0) != Variant(1))
                    problems << QStringLiteral("not read");
                if (!db.isReadOnly() || db.folderRefusesNewFiles())
                    problems << QStringLiteral("read-only %1, its folder's %2")
                                    .arg(db.isReadOnly())
                                    .arg(db.folderRefusesNewFiles());
                const VbError error = thrownBy([&] { db.execute(QStringLiteral("INSERT INTO T VALUES (2)")); });
                if (databaseFailureOf(error) != DatabaseFailure::ReadOnly)
                    problems << QStringLiteral("write: ") + error.description();
            } catch (const VbError& error) {
                problems << QStringLiteral("open: ") + error.description();
            }
            return problems;
        },
        {dir.path()});
    QFile::setPermissions(dir.path(), folderBefore);
    EXPECT_EQ(formatBytes(path), kWal);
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
