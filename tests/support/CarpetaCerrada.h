#pragma once
// A folder that takes no new file, as an immutable folder or a network share
// that lets files change but not be made: while a CarpetaCerrada is alive
// and closed, every SQLite connection opened through the default VFS (which
// this one wraps and replaces) is refused any file it would create in that
// folder (a rollback journal, a WAL file, any other), as the file system
// refuses it: SQLITE_CANTOPEN. Files already there open and change as
// usual. Connections opened before the first CarpetaCerrada keep the plain
// VFS and are never refused.
//
//   CarpetaCerrada carpeta;           // before the code under test opens
//   carpeta.cierra(dir.path());       // from here on nothing new is made there
//   ...
//   carpeta.abre();

#include <QString>

namespace testsupport {

class CarpetaCerrada {
public:
    CarpetaCerrada();
    ~CarpetaCerrada();
    CarpetaCerrada(const CarpetaCerrada&) = delete;
    CarpetaCerrada& operator=(const CarpetaCerrada&) = delete;

    void cierra(const QString& carpeta);
    void abre();
    // Files refused since the folder was last closed.
    int archivosRechazados() const;
};

} // namespace testsupport
