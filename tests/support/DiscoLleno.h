#pragma once
// A database disk with no room left, for real: while a DiscoLleno is alive
// and full, every SQLite connection opened through the default VFS (which
// this one wraps and replaces) meets what a full disk gives: a write to the
// database, its journal or its log fails with SQLITE_FULL, and the shared
// index beside the file cannot grow or be set up by a connection that had
// not mapped it (SQLITE_IOERR_SHMSIZE), so a connection opened on the full
// disk cannot even read. Connections opened before the first DiscoLleno
// keep the plain VFS and never fail. The full disk may be that of one
// folder only: files elsewhere are written as usual.
//
// The same disk may fail instead of filling up (averia): then every write
// gives SQLITE_IOERR_WRITE and every sync SQLITE_IOERR_FSYNC, as a drive
// or a network share that fails does, and the shared index cannot be set
// up either (SQLITE_IOERR_SHMSIZE, the system's EIO where a full disk
// leaves ENOSPC); reads go on.
//
//   DiscoLleno disco;                 // before the code under test opens
//   disco.llena();                    // from here on the disk is full
//   ...
//   disco.vacia();

#include <QString>

namespace testsupport {

class DiscoLleno {
public:
    DiscoLleno();
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

    void llena(const QString& carpeta = {});
    void averia(const QString& carpeta = {});
    void vacia();
    // Writes (and syncs) refused since the disk was last filled or failed.
    int escriturasRechazadas() const;
};

} // namespace testsupport
