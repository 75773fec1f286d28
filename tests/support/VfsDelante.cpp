#include "tests/support/VfsDelante.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace testsupport {

sqlite3_vfs* vfsPorDefecto()
{
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real)
        throw std::runtime_error("no default SQLite VFS");
    return real;
}

void poneDelante(sqlite3_vfs& vfs)
{
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register the SQLite VFS ") + vfs.zName);
}

} // namespace testsupport
