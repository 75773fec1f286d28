#include "tests/support/DiscoLleno.h"

#include "tests/support/VfsDelante.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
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

// The file as this VFS hands it out: the real one follows it in memory.
struct Fichero {
    sqlite3_file base;
    const char* nombre;   // valid until the file is closed
    int regionesMapeadas; // shared-index regions this handle has mapped
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Fichero* de(sqlite3_file* f) { return reinterpret_cast<Fichero*>(f); }
sqlite3_file* realDe(sqlite3_file* f) { return de(f)->real(); }

// Whether the file lies on the full disk.
bool sinSitio(sqlite3_file* f)
{
    if (!lleno)
        return false;
    const char* nombre = de(f)->nombre;
    return carpetaLlena.empty() || (nombre && std::string(nombre).rfind(carpetaLlena, 0) == 0);
}

int cierra(sqlite3_file* f)
{
    return realDe(f)->pMethods ? realDe(f)->pMethods->xClose(realDe(f)) : SQLITE_OK;
}
int lee(sqlite3_file* f, void* datos, int n, sqlite3_int64 desde)
{
    return realDe(f)->pMethods->xRead(realDe(f), datos, n, desde);
}
int escribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde)
{
    if (sinSitio(f)) {
        ++rechazadas;
        return averiado ? SQLITE_IOERR_WRITE : SQLITE_FULL;
    }
    return realDe(f)->pMethods->xWrite(realDe(f), datos, n, desde);
}
int trunca(sqlite3_file* f, sqlite3_int64 n) { return realDe(f)->pMethods->xTruncate(realDe(f), n); }
int sincroniza(sqlite3_file* f, int flags)
{
    if (averiado && sinSitio(f)) {
        ++rechazadas;
        return SQLITE_IOERR_FSYNC;
    }
    return realDe(f)->pMethods->xSync(realDe(f), flags);
}
int tamano(sqlite3_file* f, sqlite3_int64* n) { return realDe(f)->pMethods->xFileSize(realDe(f), n); }
int bloquea(sqlite3_file* f, int nivel) { return realDe(f)->pMethods->xLock(realDe(f), nivel); }
int desbloquea(sqlite3_file* f, int nivel) { return realDe(f)->pMethods->xUnlock(realDe(f), nivel); }
int reservado(sqlite3_file* f, int* r) { return realDe(f)->pMethods->xCheckReservedLock(realDe(f), r); }
int control(sqlite3_file* f, int op, void* arg) { return realDe(f)->pMethods->xFileControl(realDe(f), op, arg); }
int sector(sqlite3_file* f) { return realDe(f)->pMethods->xSectorSize(realDe(f)); }
int caracteristicas(sqlite3_file* f) { return realDe(f)->pMethods->xDeviceCharacteristics(realDe(f)); }
int mapeaIndice(sqlite3_file* f, int region, int tam, int extiende, void volatile** p)
{
    // A region this handle has not mapped needs the index file to have it;
    // the system says why it could not grow, as the engine's own file layer
    // leaves it.
    if (sinSitio(f) && region > de(f)->regionesMapeadas) {
        ++rechazadas;
        errno = averiado ? EIO : ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    const int rc = realDe(f)->pMethods->xShmMap(realDe(f), region, tam, extiende, p);
    if (rc == SQLITE_OK && *p)
        de(f)->regionesMapeadas = std::max(de(f)->regionesMapeadas, region);
    return rc;
}
int bloqueaIndice(sqlite3_file* f, int desde, int n, int flags)
{
    return realDe(f)->pMethods->xShmLock(realDe(f), desde, n, flags);
}
void barrera(sqlite3_file* f) { realDe(f)->pMethods->xShmBarrier(realDe(f)); }
int desmapeaIndice(sqlite3_file* f, int borra)
{
    de(f)->regionesMapeadas = -1;
    return realDe(f)->pMethods->xShmUnmap(realDe(f), borra);
}
int trae(sqlite3_file* f, sqlite3_int64 desde, int n, void** p)
{
    return realDe(f)->pMethods->xFetch(realDe(f), desde, n, p);
}
int suelta(sqlite3_file* f, sqlite3_int64 desde, void* p) { return realDe(f)->pMethods->xUnfetch(realDe(f), desde, p); }

const sqlite3_io_methods kMetodos = {3,          cierra,     lee,       escribe,         trunca,          sincroniza,
                                     tamano,     bloquea,    desbloquea, reservado,      control,         sector,
                                     caracteristicas, mapeaIndice, bloqueaIndice, barrera, desmapeaIndice, trae,
                                     suelta};

int abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
{
    Fichero* fichero = de(f);
    fichero->base.pMethods = nullptr;
    fichero->nombre = nombre;
    fichero->regionesMapeadas = -1;
    const int rc = real->xOpen(real, nombre, fichero->real(), flags, salida);
    // Without methods of its own the real file is not open: neither is this.
    if (fichero->real()->pMethods)
        fichero->base.pMethods = &kMetodos;
    return rc;
}
int borra(sqlite3_vfs*, const char* nombre, int sincroniza) { return real->xDelete(real, nombre, sincroniza); }
int accede(sqlite3_vfs*, const char* nombre, int flags, int* r) { return real->xAccess(real, nombre, flags, r); }
int rutaCompleta(sqlite3_vfs*, const char* nombre, int n, char* salida)
{
    return real->xFullPathname(real, nombre, n, salida);
}
void* abreBiblioteca(sqlite3_vfs*, const char* nombre) { return real->xDlOpen(real, nombre); }
void errorBiblioteca(sqlite3_vfs*, int n, char* texto) { real->xDlError(real, n, texto); }
void (*simbolo(sqlite3_vfs*, void* biblioteca, const char* nombre))(void)
{
    return real->xDlSym(real, biblioteca, nombre);
}
void cierraBiblioteca(sqlite3_vfs*, void* biblioteca) { real->xDlClose(real, biblioteca); }
int azar(sqlite3_vfs*, int n, char* salida) { return real->xRandomness(real, n, salida); }
int duerme(sqlite3_vfs*, int microsegundos) { return real->xSleep(real, microsegundos); }
int hora(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
int ultimoError(sqlite3_vfs*, int n, char* texto) { return real->xGetLastError(real, n, texto); }
int hora64(sqlite3_vfs*, sqlite3_int64* t) { return real->xCurrentTimeInt64(real, t); }

sqlite3_vfs vfs{};

// Put in front of the default VFS once, for the rest of the process: while
// the disk is not full it only passes every call on.
void registra()
{
    if (real)
        return;
    real = vfsPorDefecto();
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(Fichero)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "tarvo-disco-lleno";
    vfs.xOpen = abre;
    vfs.xDelete = borra;
    vfs.xAccess = accede;
    vfs.xFullPathname = rutaCompleta;
    vfs.xDlOpen = abreBiblioteca;
    vfs.xDlError = errorBiblioteca;
    vfs.xDlSym = simbolo;
    vfs.xDlClose = cierraBiblioteca;
    vfs.xRandomness = azar;
    vfs.xSleep = duerme;
    vfs.xCurrentTime = hora;
    vfs.xGetLastError = ultimoError;
    vfs.xCurrentTimeInt64 = hora64;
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
