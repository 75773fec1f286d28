/*
 * Sets or clears a file's or folder's immutable attribute through the Linux flag ioctls, reading
 * the current flags first so only that bit changes.
 */
#include "tests/support/Inmutable.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

bool poneInmutable(const QString& ruta, bool inmutable)
{
    // A read-only open also works on folders.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool hecho = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (hecho) {
        flags = inmutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        hecho = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return hecho;
}

} // namespace testsupport
