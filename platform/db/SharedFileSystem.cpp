#include "platform/db/SharedFileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <utility>
#include <sys/vfs.h>

namespace platform::db {

namespace {

bool statfsSaysShared(const QString& path)
{
    struct statfs info {};
    const QString folder = QFileInfo(path).absolutePath();
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return isSharedFileSystemType(static_cast<long>(info.f_type));
}

std::mutex probeMutex;
SharedFileSystemProbe& installed()
{
    static SharedFileSystemProbe probe;
    return probe;
}

} // namespace

bool isSharedFileSystemType(long type)
{
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case 0x6969ul:     // NFS
    case 0x517Bul:     // SMB
    case 0xFF534D42ul: // CIFS
    case 0xFE534D42ul: // SMB2
    case 0x564Cul:     // NCP (NetWare)
    case 0x73757245ul: // Coda
    case 0x5346414Ful: // AFS
    case 0x6B414653ul: // kAFS
    case 0x01021997ul: // 9P
    case 0x00C36400ul: // Ceph
    case 0x0BD00BD0ul: // Lustre
    case 0x01161970ul: // GFS2
    case 0x7461636Ful: // OCFS2
        return true;
    default:
        return false;
    }
}

bool onSharedFileSystem(const QString& path)
{
    SharedFileSystemProbe probe;
    {
        const std::lock_guard lock(probeMutex);
        probe = installed();
    }
    return probe ? probe(path) : statfsSaysShared(path);
}

SharedFileSystemProbe setSharedFileSystemProbe(SharedFileSystemProbe probe)
{
    const std::lock_guard lock(probeMutex);
    return std::exchange(installed(), std::move(probe));
}

} // namespace platform::db
