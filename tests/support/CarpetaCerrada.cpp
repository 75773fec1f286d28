#include "tests/support/CarpetaCerrada.h"

#include "tests/support/VfsDelante.h"

#include <sqlite3.h>

#include <QDir>

#include <atomic>
#include <mutex>
#include <string>

namespace testsupport {

namespace {

std::atomic<bool> cerrada{false};
std::atomic<int> rechazados{0};
std::mutex mutex;
std::string carpetaCerrada; // with its final '/'

sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs{};

bool enLaCarpeta(const char* nombre)
{
    const std::lock_guard lock(mutex);
    return nombre && std::string(nombre).rfind(carpetaCerrada, 0) == 0
        && std::string(nombre).find('/', carpetaCerrada.size()) == std::string::npos;
}

bool existe(const char* nombre)
{
    int hay = 0;
    return real->xAccess(real, nombre, SQLITE_ACCESS_EXISTS, &hay) == SQLITE_OK && hay;
}

// The real VFS's file, unless it would be a new one in the closed folder.
int abreArchivo(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
{
    if (cerrada && (flags & SQLITE_OPEN_CREATE) && enLaCarpeta(nombre) && !existe(nombre)) {
        f->pMethods = nullptr;
        ++rechazados;
        return SQLITE_CANTOPEN;
    }
    return real->xOpen(real, nombre, f, flags, salida);
}

// Put in front of the default VFS once, for the rest of the process: while
// no folder is closed it only passes every call on.
void registra()
{
    if (real)
        return;
    real = vfsPorDefecto();
    vfs = *real;
    vfs.pNext = nullptr;
    vfs.zName = "tarvo-carpeta-cerrada";
    vfs.xOpen = abreArchivo;
    poneDelante(vfs);
}

} // namespace

CarpetaCerrada::CarpetaCerrada()
{
    registra();
    abre();
}

CarpetaCerrada::~CarpetaCerrada() { abre(); }

void CarpetaCerrada::cierra(const QString& carpeta)
{
    {
        const std::lock_guard lock(mutex);
        carpetaCerrada = QDir(carpeta).absolutePath().toStdString() + '/';
    }
    rechazados = 0;
    cerrada = true;
}

void CarpetaCerrada::abre() { cerrada = false; }

int CarpetaCerrada::archivosRechazados() const { return rechazados; }

} // namespace testsupport
