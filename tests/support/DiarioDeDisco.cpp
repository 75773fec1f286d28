#include "tests/support/DiarioDeDisco.h"

#include "tests/support/VfsDelante.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

std::mutex mutex;
DiarioDeDisco* activo = nullptr; // the one diary alive
std::vector<QString> carpetas;   // watched, absolute, without a final '/'
std::map<QString, QByteArray> iniciales;
std::vector<OperacionDisco> anotadas;

sqlite3_vfs* real = nullptr;

// The unix VFS's own way of opening a folder to sync it.
using AbreCarpeta = int (*)(const char*, int*);
AbreCarpeta abreCarpetaReal = nullptr;

bool esVigilada(const QString& carpeta)
{
    for (const QString& c : carpetas)
        if (c == carpeta)
            return true;
    return false;
}

bool enCarpetaVigilada(const QString& ruta) { return esVigilada(QFileInfo(ruta).absolutePath()); }

void anotaSiVigilada(OperacionDisco operacion)
{
    const std::lock_guard lock(mutex);
    const bool laCarpeta = operacion.tipo == OperacionDisco::Tipo::SincronizaCarpeta;
    if (activo && (laCarpeta ? esVigilada(operacion.ruta) : enCarpetaVigilada(operacion.ruta)))
        anotadas.push_back(std::move(operacion));
}

// The file as this VFS hands it out: the real one follows it in memory.
struct Fichero {
    sqlite3_file base;
    const char* nombre; // valid until the file is closed
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Fichero* de(sqlite3_file* f) { return reinterpret_cast<Fichero*>(f); }
sqlite3_file* realDe(sqlite3_file* f) { return de(f)->real(); }
QString nombreDe(sqlite3_file* f) { return QString::fromUtf8(de(f)->nombre ? de(f)->nombre : ""); }

int cierra(sqlite3_file* f) { return realDe(f)->pMethods ? realDe(f)->pMethods->xClose(realDe(f)) : SQLITE_OK; }
int lee(sqlite3_file* f, void* datos, int n, sqlite3_int64 desde)
{
    return realDe(f)->pMethods->xRead(realDe(f), datos, n, desde);
}
int escribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde)
{
    const int rc = realDe(f)->pMethods->xWrite(realDe(f), datos, n, desde);
    if (rc == SQLITE_OK)
        anotaSiVigilada({OperacionDisco::Tipo::Escribe, nombreDe(f), {}, desde,
                         QByteArray(static_cast<const char*>(datos), n)});
    return rc;
}
int trunca(sqlite3_file* f, sqlite3_int64 n)
{
    const int rc = realDe(f)->pMethods->xTruncate(realDe(f), n);
    if (rc == SQLITE_OK)
        anotaSiVigilada({OperacionDisco::Tipo::Trunca, nombreDe(f), {}, n, {}});
    return rc;
}
int sincroniza(sqlite3_file* f, int flags)
{
    const int rc = realDe(f)->pMethods->xSync(realDe(f), flags);
    if (rc == SQLITE_OK)
        anotaSiVigilada({OperacionDisco::Tipo::Sincroniza, nombreDe(f), {}, 0, {}});
    return rc;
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

const sqlite3_io_methods kMetodos = {3,          cierra,     lee,       escribe,         trunca,          sincroniza,
                                     tamano,     bloquea,    desbloquea, reservado,      control,         sector,
                                     caracteristicas, mapeaIndice, bloqueaIndice, barrera, desmapeaIndice, trae,
                                     suelta};

bool existe(const char* nombre)
{
    int hay = 0;
    return nombre && real->xAccess(real, nombre, SQLITE_ACCESS_EXISTS, &hay) == SQLITE_OK && hay;
}

int abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
{
    Fichero* fichero = de(f);
    fichero->base.pMethods = nullptr;
    fichero->nombre = nombre;
    const bool nuevo = (flags & SQLITE_OPEN_CREATE) && !existe(nombre);
    const int rc = real->xOpen(real, nombre, fichero->real(), flags, salida);
    // Without methods of its own the real file is not open: neither is this.
    if (fichero->real()->pMethods)
        fichero->base.pMethods = &kMetodos;
    if (rc == SQLITE_OK && nuevo && nombre)
        anotaSiVigilada({OperacionDisco::Tipo::Crea, QString::fromUtf8(nombre), {}, 0, {}});
    return rc;
}
int borra(sqlite3_vfs*, const char* nombre, int sincronizaCarpeta)
{
    // Logged first: the folder's sync that may follow comes after it.
    if (nombre)
        anotaSiVigilada({OperacionDisco::Tipo::Borra, QString::fromUtf8(nombre), {}, 0, {}});
    return real->xDelete(real, nombre, sincronizaCarpeta);
}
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

// The unix VFS opens the folder of `fichero` only to sync it.
int abreCarpeta(const char* fichero, int* fd)
{
    const int rc = abreCarpetaReal(fichero, fd);
    if (rc == SQLITE_OK && fichero)
        anotaSiVigilada(
            {OperacionDisco::Tipo::SincronizaCarpeta, QFileInfo(QString::fromUtf8(fichero)).absolutePath(), {}, 0, {}});
    return rc;
}

sqlite3_vfs vfs{};

// Put in front of the default VFS once, for the rest of the process: while
// no diary lives it only passes every call on.
void registra()
{
    if (real)
        return;
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || !unix->xGetSystemCall || !unix->xSetSystemCall)
        throw std::runtime_error("no unix SQLite VFS");
    abreCarpetaReal = reinterpret_cast<AbreCarpeta>(unix->xGetSystemCall(unix, "openDirectory"));
    if (!abreCarpetaReal ||
        unix->xSetSystemCall(unix, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(abreCarpeta)) != SQLITE_OK)
        throw std::runtime_error("the unix SQLite VFS does not let its folder syncs be seen");
    real = vfsPorDefecto();
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(Fichero)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "tarvo-diario-de-disco";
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

QString describe(const OperacionDisco& operacion)
{
    using T = OperacionDisco::Tipo;
    const QString nombre = QFileInfo(operacion.ruta).fileName();
    switch (operacion.tipo) {
    case T::Crea:
        return QStringLiteral("crea ") + nombre;
    case T::Escribe:
        return QStringLiteral("escribe %1 bytes en %2 de ").arg(operacion.datos.size()).arg(operacion.desde) + nombre;
    case T::Trunca:
        return QStringLiteral("deja en %1 bytes ").arg(operacion.desde) + nombre;
    case T::Sincroniza:
        return QStringLiteral("sincroniza ") + nombre;
    case T::SincronizaCarpeta:
        return QStringLiteral("sincroniza la carpeta ") + operacion.ruta;
    case T::Renombra:
        return QStringLiteral("renombra ") + nombre + QStringLiteral(" a ") + QFileInfo(operacion.destino).fileName();
    case T::Borra:
        return QStringLiteral("borra ") + nombre;
    }
    return {};
}

DiarioDeDisco::DiarioDeDisco()
{
    registra();
    const std::lock_guard lock(mutex);
    if (activo)
        throw std::runtime_error("one DiarioDeDisco at a time");
    activo = this;
    carpetas.clear();
    iniciales.clear();
    anotadas.clear();
}

DiarioDeDisco::~DiarioDeDisco()
{
    const std::lock_guard lock(mutex);
    activo = nullptr;
    carpetas.clear();
    iniciales.clear();
    anotadas.clear();
}

void DiarioDeDisco::vigila(const QString& carpeta)
{
    const QDir dir(carpeta);
    std::map<QString, QByteArray> ficheros;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.fileName().endsWith(QStringLiteral("-shm")))
            continue;
        QFile fichero(f.absoluteFilePath());
        if (!fichero.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + f.absoluteFilePath().toStdString());
        ficheros[f.absoluteFilePath()] = fichero.readAll();
    }
    const std::lock_guard lock(mutex);
    carpetas.push_back(dir.absolutePath());
    iniciales.merge(ficheros);
}

bool DiarioDeDisco::vigilada(const QString& ruta) const
{
    const std::lock_guard lock(mutex);
    return enCarpetaVigilada(ruta);
}

void DiarioDeDisco::anota(OperacionDisco operacion) { anotaSiVigilada(std::move(operacion)); }

std::map<QString, QByteArray> DiarioDeDisco::inicial() const
{
    const std::lock_guard lock(mutex);
    return iniciales;
}

std::vector<OperacionDisco> DiarioDeDisco::operaciones() const
{
    const std::lock_guard lock(mutex);
    return anotadas;
}

} // namespace testsupport
