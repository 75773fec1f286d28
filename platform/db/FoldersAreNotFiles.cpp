/*
 * Wraps SQLite's default VFS in a copy that differs only in xAccess, which asks the saved default
 * and then reports folders as absent. The copy is registered as the new default once per process;
 * if SQLite fails to initialize or has no default VFS, nothing is installed.
 */
#include "platform/db/FoldersAreNotFiles.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>

namespace platform::db {

namespace {

sqlite3_vfs* behind = nullptr;
sqlite3_vfs inFront{};

int existsUnlessFolder(sqlite3_vfs*, const char* name, int flags, int* result)
{
    const int rc = behind->xAccess(behind, name, flags, result);
    // Asked again only of what exists: mostly nothing lies there.
    struct stat st {};
    // The stat runs only when an existence check succeeded and found something.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_EXISTS && *result && name && ::stat(name, &st) == 0
        && S_ISDIR(st.st_mode))
        *result = 0;
    return rc;
}

} // namespace

void installFoldersAreNotFiles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK)
            return;
        behind = sqlite3_vfs_find(nullptr);
        if (!behind)
            return;
        // The copy keeps every other method and size of the default; pNext is cleared because
        // registration links it itself.
        inFront = *behind;
        inFront.pNext = nullptr;
        inFront.zName = "tarvo-folders-are-not-files";
        inFront.xAccess = existsUnlessFolder;
        sqlite3_vfs_register(&inFront, 1);
    });
}

} // namespace platform::db
