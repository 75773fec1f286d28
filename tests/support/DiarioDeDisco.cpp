/*
 * Records, in order, the disk operations SQLite makes on files of watched folders. It wraps the
 * default VFS and its file methods, and it replaces the unix VFS's folder-opening system call.
 * registra() installs these wrappers once per process. The constructor and destructor set and
 * clear the single active diary, and a single mutex guards all of the module's state. Each wrapped
 * call is passed on first, and only when it succeeds does it go to anotaSiVigilada, which keeps it
 * only while a diary lives and its path falls in a watched folder.
 */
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
// Keyed by each file's absolute path, holding its bytes as vigila() read them.
std::map<QString, QByteArray> iniciales;
std::vector<OperacionDisco> anotadas;

sqlite3_vfs* real = nullptr;

// The unix VFS's own way of opening a folder to sync it.
using AbreCarpeta = int (*)(const char*, int*);
AbreCarpeta abreCarpetaReal = nullptr;

// Exact string match, so a subfolder of a watched folder does not count; vigila() stores
// absolutePath(), which carries no trailing '/'.
bool esVigilada(const QString& carpeta)
{
    for (const QString& c : carpetas)
        if (c == carpeta)
            return true;
    return false;
}

// Only the direct parent counts: "/a/b/c.db" matches a watched "/a/b" but not "/a".
bool enCarpetaVigilada(const QString& ruta) { return esVigilada(QFileInfo(ruta).absolutePath()); }

// Takes the non-recursive mutex, so callers must not hold it. A folder sync carries the folder
// itself and is compared directly; any other operation is compared by its file's folder.
void anotaSiVigilada(OperacionDisco operacion)
{
    const std::lock_guard lock(mutex);
    const bool laCarpeta = operacion.tipo == OperacionDisco::Tipo::SincronizaCarpeta;
    if (activo && (laCarpeta ? esVigilada(operacion.ruta) : enCarpetaVigilada(operacion.ruta)))
        anotadas.push_back(std::move(operacion));
}

QString nombreDe(sqlite3_file* f)
{
    // A handle opened with no name gives an empty string.
    return QString::fromUtf8(delante(f)->nombre ? delante(f)->nombre : "");
}

int escribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde)
{
    const int rc = realDe(f)->pMethods->xWrite(realDe(f), datos, n, desde);
    // The bytes are copied into the record so the log keeps them after SQLite's call returns.
    if (rc == SQLITE_OK)
        anotaSiVigilada({OperacionDisco::Tipo::Escribe, nombreDe(f), {}, desde,
                         QByteArray(static_cast<const char*>(datos), n)});
    return rc;
}
int trunca(sqlite3_file* f, sqlite3_int64 n)
{
    const int rc = realDe(f)->pMethods->xTruncate(realDe(f), n);
    // For truncation, desde holds the size the file is left at.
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

sqlite3_io_methods metodos{};

bool existe(const char* nombre)
{
    int hay = 0;
    // A file counts as existing only when it has a name, xAccess succeeds and it reports the file
    // present.
    return nombre && real->xAccess(real, nombre, SQLITE_ACCESS_EXISTS, &hay) == SQLITE_OK && hay;
}

int abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
{
    // Checked before opening, since afterwards a file opened with CREATE always exists; Crea is
    // logged only for a file this open made.
    const bool nuevo = (flags & SQLITE_OPEN_CREATE) && !existe(nombre);
    const int rc = abreDelante(real, nombre, f, flags, salida, metodos);
    if (rc == SQLITE_OK && nuevo)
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

// The unix VFS opens the folder of `fichero` only to sync it.
int abreCarpeta(const char* fichero, int* fd)
{
    // The logged path is the folder of fichero, matching how anotaSiVigilada compares folder
    // syncs.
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
    sqlite3_vfs* vfsUnix = sqlite3_vfs_find("unix");
    // Without both system-call hooks the folder syncs could not be seen, so it throws before
    // anything is installed.
    if (!vfsUnix || !vfsUnix->xGetSystemCall || !vfsUnix->xSetSystemCall)
        throw std::runtime_error("no unix SQLite VFS");
    abreCarpetaReal = reinterpret_cast<AbreCarpeta>(vfsUnix->xGetSystemCall(vfsUnix, "openDirectory"));
    if (!abreCarpetaReal ||
        vfsUnix->xSetSystemCall(vfsUnix, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(abreCarpeta)) != SQLITE_OK)
        throw std::runtime_error("the unix SQLite VFS does not let its folder syncs be seen");
    real = vfsPorDefecto();
    // Every other file method passes straight through; only write, truncate and sync are logged.
    metodos = metodosDePaso();
    metodos.xWrite = escribe;
    metodos.xTruncate = trunca;
    metodos.xSync = sincroniza;
    copiaDelante(vfs, real, "tarvo-diario-de-disco", abre);
    vfs.xDelete = borra;
    poneDelante(vfs);
}

} // namespace

QString describe(const OperacionDisco& operacion)
{
    using T = OperacionDisco::Tipo;
    // Only the file name is shown, except for a folder sync, which shows the whole path.
    const QString nombre = QFileInfo(operacion.ruta).fileName();
    switch (operacion.tipo) {
    case T::Crea:
        return QStringLiteral("crea ") + nombre;
    case T::Escribe:
        // A 4096-byte write at offset 1024 gives "escribe 4096 bytes en 1024 de x.db-journal".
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
    // Runs before taking the lock and can throw; a second live diary throws without touching the
    // first one's state.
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
    // The -shm WAL index is skipped because it is memory. All files are read before locking, so a
    // failed read throws and leaves the folder unwatched.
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
    // merge keeps the existing entries, so watching a folder twice keeps its first snapshot.
    iniciales.merge(ficheros);
}

bool DiarioDeDisco::vigilada(const QString& ruta) const
{
    const std::lock_guard lock(mutex);
    return enCarpetaVigilada(ruta);
}

// For operations the program makes itself, such as Renombra, which no wrapper logs.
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
