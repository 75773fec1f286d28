#pragma once
// Putting a test's own SQLite VFS in front of the default one, for the rest
// of the process: connections opened after it go through it.

#include <sqlite3.h>

namespace testsupport {

// The default VFS as it stands, which the test's VFS passes its calls on to;
// throws when there is none.
sqlite3_vfs* vfsPorDefecto();

// Registers vfs as the default; throws when the engine refuses it.
void poneDelante(sqlite3_vfs& vfs);

// The file a test's VFS hands out when it watches what is done to files:
// the real VFS's own file follows it in memory (the test's szOsFile is
// sizeof(FicheroDelante) plus the real one's). `nombre` is valid until the
// file is closed; `propio` is the test VFS's own.
struct FicheroDelante {
    sqlite3_file base;
    const char* nombre;
    int propio;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline FicheroDelante* delante(sqlite3_file* f) { return reinterpret_cast<FicheroDelante*>(f); }
inline sqlite3_file* realDe(sqlite3_file* f) { return delante(f)->real(); }

// File methods that pass every call on to the real file: a test's VFS
// copies them and replaces those it watches.
const sqlite3_io_methods& metodosDePaso();

// `vfs` made a copy of `real` named `nombre` whose files are
// FicheroDelante opened by `abre` (through abreDelante); the rest passes
// on to `real`.
void copiaDelante(sqlite3_vfs& vfs, sqlite3_vfs* real, const char* nombre,
                  int (*abre)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*));

// Opens `nombre` with `real` behind `f` (a FicheroDelante whose `propio`
// is 0), which gets `metodos` when the real file opened.
int abreDelante(sqlite3_vfs* real, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida,
                const sqlite3_io_methods& metodos);

} // namespace testsupport
