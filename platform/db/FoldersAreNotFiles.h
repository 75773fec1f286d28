#pragma once
// SQLite asks whether a file beside the database exists before it uses it:
// a -wal file makes it open a rollback-journal file in WAL, and a -journal
// file is read as a journal a crash left behind, WAL files included. The
// unix VFS says a folder under such a name exists, and the read that
// follows fails, although the file's journal never makes that file.
//
// installFoldersAreNotFiles puts a VFS in front of the default one, once
// for the process, that answers that a folder does not exist when asked
// whether a file exists; every other call goes on to the default VFS
// unchanged. A file the journal does make still meets the folder as it is
// made, and that failure names the folder (DbErrors.h).

namespace platform::db {

void installFoldersAreNotFiles();

} // namespace platform::db
