#pragma once
// Whether a database file lies on a file system that other computers share
// (NFS, SMB/CIFS, and the other network and cluster file systems). WAL keeps
// its index in the memory of one computer, so two computers writing one file
// through such a share would each see their own index; there the file keeps
// its rollback journal and the file's locks keep the connections apart.
//
// Told by the file system's type (statfs f_type) of the file's folder; a
// folder that cannot be asked counts as local, and so does FUSE, whose
// type says nothing of where its files are (local disks under ntfs-3g or
// container overlays mostly).

#include <QString>

#include <functional>

namespace platform::db {

bool onSharedFileSystem(const QString& path);

// The check onSharedFileSystem makes, path in, answer out. Installs probe
// (nullptr puts the real one back) and returns the previous one; for tests,
// which make a local folder stand for a network share.
using SharedFileSystemProbe = std::function<bool(const QString& path)>;
SharedFileSystemProbe setSharedFileSystemProbe(SharedFileSystemProbe probe);

// Whether a statfs f_type names such a file system.
bool isSharedFileSystemType(long type);

} // namespace platform::db
