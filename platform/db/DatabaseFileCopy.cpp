#include "platform/db/DatabaseFileCopy.h"

#include "platform/VbError.h"
#include "platform/db/DatabasePassword.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FilesBesideDatabase.h"
#include "platform/db/FoldersAreNotFiles.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SqliteDatabase.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <memory>

namespace platform::db {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// How often a backup step that finds the source locked is tried again.
constexpr int kBusyRetries = 100;
constexpr int kBusyPauseMs = 50;

// One raw connection, closed on every way out.
class RawConnection {
public:
    RawConnection(const QString& path, int flags) : RawConnection(path, QFile::encodeName(path), flags) {}
    RawConnection(const QString& path, const QByteArray& name, int flags) : path_(path)
    {
        installFoldersAreNotFiles();
        const int rc = sqlite3_open_v2(name.constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
            close();
            throw openError(code, path);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        registerJetExtensions(db_);
        // The first read tells a file that is no database.
        if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(db_);
            close();
            throw openError(code, path);
        }
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return db_; }

    void run(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw lastSqliteError(db_, QString::fromUtf8(sql));
    }

    void close()
    {
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

constexpr int kExistingSource = SQLITE_OPEN_READWRITE;
constexpr int kNewTarget = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// The source of a copy. A WAL file whose folder takes no new file (its -shm
// cannot be made) is read as it stands; with a -wal file waiting it cannot
// be read whole, and the folder is the cause, or the file's read-only
// medium when it cannot be written at all.
std::unique_ptr<RawConnection> openSource(const QString& path)
{
    try {
        return std::make_unique<RawConnection>(path, kExistingSource);
    } catch (const VbError&) {
        if (!folderTakesNoNewFile(path))
            throw;
        if (!readableAsItStands(path))
            throw fileCannotBeWritten(path) ? openError(SQLITE_READONLY, path) : folderRefusesFilesError(path);
        return std::make_unique<RawConnection>(path, asItStandsUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
}

void requireNewTarget(const QString& targetPath)
{
    if (QFileInfo::exists(targetPath))
        throw VbError(vberr::FileAlreadyExists);
}

void requireExistingSource(const QString& sourcePath)
{
    // sqlite3_open_v2 would open a folder or a missing file lazily; tell
    // them here with the open error a missing file gives.
    if (!QFileInfo(sourcePath).isFile())
        throw openError(SQLITE_CANTOPEN, sourcePath);
}

// The target file and whatever SQLite may have left beside it.
void removeTarget(const QString& targetPath)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(targetPath + QString::fromLatin1(suffix));
}

// A single file: the target leaves WAL mode (a page copy carries the
// source's mode in its header) and is closed.
void settleTarget(RawConnection& target)
{
    target.run("PRAGMA journal_mode=DELETE");
    target.close();
}

template <class F>
void buildTarget(const QString& targetPath, F&& build)
{
    try {
        build();
    } catch (...) {
        removeTarget(targetPath);
        throw;
    }
}

} // namespace

void backupDatabaseFile(const QString& sourcePath, const QString& targetPath)
{
    requireExistingSource(sourcePath);
    requireNewTarget(targetPath);
    const std::unique_ptr<RawConnection> source = openSource(sourcePath);
    buildTarget(targetPath, [&] {
        RawConnection target(targetPath, kNewTarget);
        sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source->handle(), "main");
        if (!backup)
            throw lastSqliteError(target.handle());
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt <= kBusyRetries; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            sqlite3_sleep(kBusyPauseMs);
        }
        const int finished = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw sqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        if (finished != SQLITE_OK)
            throw lastSqliteError(target.handle());
        settleTarget(target);
    });
}

void compactDatabaseFile(const QString& sourcePath, const QString& password, const QString& targetPath)
{
    requireExistingSource(sourcePath);
    requireNewTarget(targetPath);
    const std::unique_ptr<RawConnection> source = openSource(sourcePath);
    requireDatabasePassword(source->handle(), password);
    buildTarget(targetPath, [&] {
        const char* vacuumInto = "VACUUM INTO ?1";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(source->handle(), vacuumInto, -1, &stmt, nullptr) != SQLITE_OK)
            throw lastSqliteError(source->handle(), QString::fromUtf8(vacuumInto));
        const QByteArray target = QFile::encodeName(targetPath);
        sqlite3_bind_text(stmt, 1, target.constData(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw lastSqliteError(source->handle(), QString::fromUtf8(vacuumInto));
        source->close();

        RawConnection copy(targetPath, SQLITE_OPEN_READWRITE);
        copy.run("PRAGMA journal_mode=DELETE");
        const QByteArray dropPassword = QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(kPasswordTable).toUtf8();
        copy.run(dropPassword.constData());
        // The dropped table's pages go too.
        copy.run("VACUUM");
        copy.close();
    });
}

bool quickCheckDatabaseFile(const QString& path, QString* problem)
{
    const auto fail = [&](const QString& text) {
        if (problem)
            *problem = text;
        return false;
    };
    try {
        requireExistingSource(path);
        RawConnection db(path, SQLITE_OPEN_READWRITE);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(db.handle())));
        QString first;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else
            first = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        sqlite3_finalize(stmt);
        if (rc == SQLITE_ROW && first == QLatin1String("ok"))
            return true;
        return fail(first);
    } catch (const VbError& error) {
        return fail(error.description());
    }
}

} // namespace platform::db
