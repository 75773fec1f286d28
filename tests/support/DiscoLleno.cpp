#include "tests/support/DiscoLleno.h"

#include "tests/support/VfsDelante.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include <QDir>

namespace testsupport {

namespace {

std::atomic<bool> lleno{false};
// The disk fails instead: writes and syncs give an I/O error.
std::atomic<bool> averiado{false};
std::atomic<int> rechazadas{0};
// The folder whose disk is full; every file's when empty.
std::string carpetaLlena;

sqlite3_vfs* real = nullptr;

// Whether the file lies on the full disk.
bool sinSitio(sqlite3_file* f)
{
    if (!lleno)
        return false;
    const char* nombre = delante(f)->nombre;
    return carpetaLlena.empty() || (nombre && std::string(nombre).rfind(carpetaLlena, 0) == 0);
}

// The shared-index regions a handle has mapped: its FicheroDelante's own
// number, -1 for none.
int& regionesMapeadas(sqlite3_file* f) { return delante(f)->propio; }

int escribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde)
{
    if (sinSitio(f)) {
        ++rechazadas;
        return averiado ? SQLITE_IOERR_WRITE : SQLITE_FULL;
    }
    return realDe(f)->pMethods->xWrite(realDe(f), datos, n, desde);
}
int sincroniza(sqlite3_file* f, int flags)
{
    if (averiado && sinSitio(f)) {
        ++rechazadas;
        return SQLITE_IOERR_FSYNC;
    }
    return realDe(f)->pMethods->xSync(realDe(f), flags);
}
int mapeaIndice(sqlite3_file* f, int region, int tam, int extiende, void volatile** p)
{
    // A region this handle has not mapped needs the index file to have it;
    // the system says why it could not grow, as the engine's own file layer
    // leaves it.
    if (sinSitio(f) && region > regionesMapeadas(f)) {
        ++rechazadas;
        errno = averiado ? EIO : ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    const int rc = realDe(f)->pMethods->xShmMap(realDe(f), region, tam, extiende, p);
    if (rc == SQLITE_OK && *p)
        regionesMapeadas(f) = std::max(regionesMapeadas(f), region);
    return rc;
}
int desmapeaIndice(sqlite3_file* f, int borra)
{
    regionesMapeadas(f) = -1;
    return realDe(f)->pMethods->xShmUnmap(realDe(f), borra);
}

sqlite3_io_methods metodos{};

int abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
{
    const int rc = abreDelante(real, nombre, f, flags, salida, metodos);
    regionesMapeadas(f) = -1;
    return rc;
}

sqlite3_vfs vfs{};

// Put in front of the default VFS once, for the rest of the process: while
// the disk is not full it only passes every call on.
void registra()
{
    if (real)
        return;
    real = vfsPorDefecto();
    metodos = metodosDePaso();
    metodos.xWrite = escribe;
    metodos.xSync = sincroniza;
    metodos.xShmMap = mapeaIndice;
    metodos.xShmUnmap = desmapeaIndice;
    copiaDelante(vfs, real, "tarvo-disco-lleno", abre);
    poneDelante(vfs);
}

} // namespace

DiscoLleno::DiscoLleno()
{
    registra();
    vacia();
}

DiscoLleno::~DiscoLleno() { vacia(); }

void DiscoLleno::llena(const QString& carpeta)
{
    carpetaLlena = carpeta.isEmpty() ? std::string() : QDir(carpeta).absolutePath().toStdString() + '/';
    rechazadas = 0;
    averiado = false;
    lleno = true;
}

void DiscoLleno::averia(const QString& carpeta)
{
    llena(carpeta);
    averiado = true;
}

void DiscoLleno::vacia()
{
    lleno = false;
    averiado = false;
}

int DiscoLleno::escriturasRechazadas() const { return rechazadas; }

} // namespace testsupport
