#pragma once
// Whole messages through a pipe between a test and the process it forked.

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace testsupport {

// Writes all of `datos` to `fd`; false when the pipe failed.
inline bool escribeTodo(int fd, const QByteArray& datos)
{
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t n = write(fd, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

// Everything read from `fd` until its writer closed it (or it failed).
inline QByteArray leeHastaElFinal(int fd)
{
    QByteArray datos;
    char trozo[4096];
    for (ssize_t n; (n = read(fd, trozo, sizeof trozo)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        datos.append(trozo, n);
    }
    return datos;
}

} // namespace testsupport
