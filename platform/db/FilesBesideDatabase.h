#pragma once
// The files a journal makes beside a database file: WAL its -wal and -shm
// files, the rollback journal its -journal file. A folder under the name
// of a file the file's journal does not make stands in nobody's way
// (FoldersAreNotFiles.h); one under the name of a file it does make is
// named by the open or the write that meets it (DbErrors.h).
//
// And a file that cannot be written at all (on a read-only medium, or
// read-only itself) is no fault of its folder: a WAL file there whose
// -shm file cannot be made is opened read-only as it stands and told as a
// read-only database (SqliteDatabase.h), and refused as one when a -wal
// file waits (SQLITE_READONLY).

#include <QString>

namespace platform::db {

class SqliteDatabase;

enum class Journal { Rollback, Wal };

// The first of the files journal makes beside the database at path under
// whose name a folder lies; empty when none.
QString folderBesideDatabase(const QString& path, Journal journal);
// The same for the journal the file at path keeps, as its header says (WAL,
// or the rollback journal, also when the header cannot be read).
QString folderBesideItsJournal(const QString& path);

// The folder under the name of a file the next write of db makes beside
// its file: WAL's, where db keeps WAL on a local disk; the rollback
// journal's otherwise (a desk on a share leaves WAL before it writes).
// Empty when none, or when db is closed or read-only.
QString folderInTheWayOfWrites(const SqliteDatabase& db);

// Whether the database file at path cannot be written at all: its file
// system is mounted read-only, or the file refuses this program's writes.
bool fileCannotBeWritten(const QString& path);

} // namespace platform::db
