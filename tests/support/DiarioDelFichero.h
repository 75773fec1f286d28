#pragma once
// The journal of a database file, set and read outside the program: the
// engine alone puts the file in WAL or in the rollback journal (no
// connection may hold it then), and the file's header (bytes 18 and 19: 2
// in WAL, 1 in the rollback journal) tells which it keeps.
//
// And a folder beside the file under the name of a file its journal never
// makes (CarpetaAjena): the rollback journal makes no -wal or -shm file, on
// a local disk or on a share, WAL no -journal file.

#include "tests/support/CarpetaDeRed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace testsupport {

inline void poneDiario(const QString& path, bool wal)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const int rc = sqlite3_exec(raw, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr, nullptr,
                                nullptr);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK);
}

inline bool enWal(const QString& path)
{
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

struct CasoCarpetaAjena {
    const char* que;
    bool wal;
    bool enRed; // the file on a share: the rollback journal
    const char* sufijo;
};

inline constexpr CasoCarpetaAjena kCarpetasAjenas[] = {
    {"the rollback journal, a -shm folder", false, false, "-shm"},
    {"the rollback journal, a -wal folder", false, false, "-wal"},
    {"the rollback journal on a share, a -shm folder", false, true, "-shm"},
    {"the rollback journal on a share, a -wal folder", false, true, "-wal"},
    {"WAL, a -journal folder", true, false, "-journal"},
};

// While it lives: the file at `base` in the case's journal (no connection
// may hold it as it is made), the folder beside it, and the share when the
// case has one. The folder must still be a folder when it goes.
class CarpetaAjena {
public:
    CarpetaAjena(const QString& base, const CasoCarpetaAjena& caso)
        : carpeta_(base + QLatin1String(caso.sufijo))
    {
        poneDiario(base, caso.wal);
        EXPECT_TRUE(QDir().mkdir(carpeta_));
        if (caso.enRed)
            red_.emplace();
    }
    ~CarpetaAjena()
    {
        red_.reset();
        EXPECT_TRUE(QFileInfo(carpeta_).isDir());
        QDir().rmdir(carpeta_);
    }
    CarpetaAjena(const CarpetaAjena&) = delete;
    CarpetaAjena& operator=(const CarpetaAjena&) = delete;

private:
    QString carpeta_;
    std::optional<CarpetaDeRed> red_;
};

} // namespace testsupport
