#include "platform/db/FilesBesideDatabase.h"

#include "platform/db/SharedFileSystem.h"
#include "platform/db/SqliteDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <initializer_list>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::db {

QString folderBesideDatabase(const QString& path, Journal journal)
{
    const std::initializer_list<const char*> wal{"-wal", "-shm"};
    const std::initializer_list<const char*> rollback{"-journal"};
    for (const char* suffix : journal == Journal::Wal ? wal : rollback) {
        const QString beside = path + QLatin1String(suffix);
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return {};
}

QString folderBesideItsJournal(const QString& path)
{
    // The header's read and write versions (bytes 18 and 19) are 2 in WAL.
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    const bool wal = header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
    return folderBesideDatabase(path, wal ? Journal::Wal : Journal::Rollback);
}

QString folderInTheWayOfWrites(const SqliteDatabase& db)
{
    if (!db.isOpen() || db.isReadOnly())
        return {};
    bool wal = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        wal = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    const bool walWrites = wal && !onSharedFileSystem(db.path());
    return folderBesideDatabase(db.path(), walWrites ? Journal::Wal : Journal::Rollback);
}

bool fileCannotBeWritten(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statvfs fs {};
    if (::statvfs(name.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return true;
    return ::access(name.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

} // namespace platform::db
