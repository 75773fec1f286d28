#include "tests/support/VfsDelante.h"

#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

int cierra(sqlite3_file* f) { return realDe(f)->pMethods ? realDe(f)->pMethods->xClose(realDe(f)) : SQLITE_OK; }
int lee(sqlite3_file* f, void* datos, int n, sqlite3_int64 desde)
{
    return realDe(f)->pMethods->xRead(realDe(f), datos, n, desde);
}
int escribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde)
{
    return realDe(f)->pMethods->xWrite(realDe(f), datos, n, desde);
}
int trunca(sqlite3_file* f, sqlite3_int64 n) { return realDe(f)->pMethods->xTruncate(realDe(f), n); }
int sincroniza(sqlite3_file* f, int flags) { return realDe(f)->pMethods->xSync(realDe(f), flags); }
int tamano(sqlite3_file* f, sqlite3_int64* n) { return realDe(f)->pMethods->xFileSize(realDe(f), n); }
int bloquea(sqlite3_file* f, int nivel) { return realDe(f)->pMethods->xLock(realDe(f), nivel); }
int desbloquea(sqlite3_file* f, int nivel) { return realDe(f)->pMethods->xUnlock(realDe(f), nivel); }
int reservado(sqlite3_file* f, int* r) { return realDe(f)->pMethods->xCheckReservedLock(realDe(f), r); }
int control(sqlite3_file* f, int op, void* arg) { return realDe(f)->pMethods->xFileControl(realDe(f), op, arg); }
int sector(sqlite3_file* f) { return realDe(f)->pMethods->xSectorSize(realDe(f)); }
int caracteristicas(sqlite3_file* f) { return realDe(f)->pMethods->xDeviceCharacteristics(realDe(f)); }
int mapeaIndice(sqlite3_file* f, int region, int tam, int extiende, void volatile** p)
{
    return realDe(f)->pMethods->xShmMap(realDe(f), region, tam, extiende, p);
}
int bloqueaIndice(sqlite3_file* f, int desde, int n, int flags)
{
    return realDe(f)->pMethods->xShmLock(realDe(f), desde, n, flags);
}
void barrera(sqlite3_file* f) { realDe(f)->pMethods->xShmBarrier(realDe(f)); }
int desmapeaIndice(sqlite3_file* f, int borra) { return realDe(f)->pMethods->xShmUnmap(realDe(f), borra); }
int trae(sqlite3_file* f, sqlite3_int64 desde, int n, void** p)
{
    return realDe(f)->pMethods->xFetch(realDe(f), desde, n, p);
}
int suelta(sqlite3_file* f, sqlite3_int64 desde, void* p) { return realDe(f)->pMethods->xUnfetch(realDe(f), desde, p); }

const sqlite3_io_methods kDePaso = {3,          cierra,     lee,       escribe,         trunca,          sincroniza,
                                    tamano,     bloquea,    desbloquea, reservado,      control,         sector,
                                    caracteristicas, mapeaIndice, bloqueaIndice, barrera, desmapeaIndice, trae,
                                    suelta};

} // namespace

sqlite3_vfs* vfsPorDefecto()
{
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real)
        throw std::runtime_error("no default SQLite VFS");
    return real;
}

void poneDelante(sqlite3_vfs& vfs)
{
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register the SQLite VFS ") + vfs.zName);
}

const sqlite3_io_methods& metodosDePaso() { return kDePaso; }

void copiaDelante(sqlite3_vfs& vfs, sqlite3_vfs* real, const char* nombre,
                  int (*abre)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*))
{
    vfs = *real;
    vfs.pNext = nullptr;
    vfs.szOsFile = static_cast<int>(sizeof(FicheroDelante)) + real->szOsFile;
    vfs.zName = nombre;
    vfs.xOpen = abre;
}

int abreDelante(sqlite3_vfs* real, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida,
                const sqlite3_io_methods& metodos)
{
    FicheroDelante* fichero = delante(f);
    fichero->base.pMethods = nullptr;
    fichero->nombre = nombre;
    fichero->propio = 0;
    const int rc = real->xOpen(real, nombre, fichero->real(), flags, salida);
    // Without methods of its own the real file is not open: neither is this.
    if (fichero->real()->pMethods)
        fichero->base.pMethods = &metodos;
    return rc;
}

} // namespace testsupport
