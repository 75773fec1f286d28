#pragma once
// Every database folder stands for a folder on a network share while a
// CarpetaDeRed lives: connections opened meanwhile keep the rollback
// journal, as on NFS or SMB (platform/db/SharedFileSystem.h).

#include "platform/db/SharedFileSystem.h"

namespace testsupport {

class CarpetaDeRed {
public:
    CarpetaDeRed() : anterior_(platform::db::setSharedFileSystemProbe([](const QString&) { return true; })) {}
    ~CarpetaDeRed() { platform::db::setSharedFileSystemProbe(anterior_); }
    CarpetaDeRed(const CarpetaDeRed&) = delete;
    CarpetaDeRed& operator=(const CarpetaDeRed&) = delete;

private:
    platform::db::SharedFileSystemProbe anterior_;
};

} // namespace testsupport
