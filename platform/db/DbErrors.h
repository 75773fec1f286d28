#pragma once
// SQLite failures turned into the errors an ADO program over Jet sees: the
// provider's (negative) error number, Jet's Spanish description and the
// source "Microsoft JET Database Engine". No text of SQLite's own reaches
// a description.
//
// | SQLite failure                          | number       | description                                      |
// |-----------------------------------------|--------------|--------------------------------------------------|
// | UNIQUE / PRIMARY KEY constraint         | &H80004005   | duplicate values in index, key or relation        |
// | FOREIGN KEY, rows of another table      | &H80004005   | "No se puede eliminar o cambiar el registro       |
// |   still refer to the changed row        |              |  porque la tabla '<T>' incluye registros …"       |
// | FOREIGN KEY, the row's parent missing   | &H80004005   | "No se puede agregar o cambiar el registro        |
// |                                         |              |  porque se necesita un registro relacionado …"    |
// | NOT NULL constraint                     | &H80004005   | required field                                   |
// | CHECK constraint                        | &H80004005   | "Uno o más valores han sido prohibidos por la     |
// |                                         |              |  regla de validación establecida para '<T.C>'…"   |
// | kFieldTooSmallSignal raised; a declared | &H80004005   | "El campo es demasiado pequeño …"                 |
// |   size's CHECK constraint; TOOBIG       |              |                                                  |
// | kFieldTooSmallSignal + ":<T.C>", or the | &H80004005   | "El campo '<T.C>' es demasiado pequeño …"         |
// |   constraint named for <T.C>            |              |                                                  |
// | no such table                           | &H80040E37   | table or query not found                         |
// | no such column                          | &H80040E10   | missing parameter values                         |
// | syntax error, unknown function, count,  | &H80040E14   | syntax error and kin                             |
// |   any other SQL error                   |              |                                                  |
// | busy / locked                           | &H80004005   | "No se pudo actualizar; bloqueado actualmente."   |
// | full disk (failureCode)                 | &H80004005   | "No hay suficiente espacio en el disco."          |
// | read-only file or connection            | &H80004005   | "No se puede actualizar. Base de datos u objeto   |
// |                                         |              |  de sólo lectura."                               |
// | no permission to open                   | &H80004005   | the file is opened exclusively or needs permission|
// | cannot open (at open: no such file)     | &H80004005   | "No se encuentra el archivo '<path>'."            |
// | cannot open a file beside an open       | &H80004005   | "No se puede crear un archivo en la carpeta de    |
// |   database (journal, WAL, its index)    |              |  la base de datos '<folder>'."                   |
// | at open: a folder under the name of a   | &H80004005   | "No se puede abrir la base de datos '<path>':     |
// |   file beside the database (-wal, …)    |              |  junto a ella hay una carpeta llamada '<name>' …" |
// | a write that meets such a folder        | &H80004005   | "No se puede escribir en la base de datos '<path>'|
// |                                         |              |  : junto a ella hay una carpeta llamada '<name>' …"|
// | a write from a share while another      | &H80004005   | "No se puede escribir en la base de datos '<path>'|
// |   computer keeps the file in WAL        |              |  desde la red mientras el ordenador que guarda …" |
// | not a database                          | &H80004005   | "No se reconoce el formato de la base de datos …" |
// | corrupt file                            | &H80004005   | "No se puede abrir la base de datos '<path>'. …"  |
// | disk I/O error                          | &H80004005   | "Error de disco o de red."                        |
// | out of memory                           | &H80004005   | "Se han excedido los recursos del sistema."       |
// | datatype mismatch                       | &H80004005   | "No coinciden los tipos de datos en la expresión  |
// |                                         |              |  de criterios."                                  |
// | interrupted                             | &H80004005   | "Operación cancelada por el usuario."             |
// | error raised by a jet_* function        | its VB number (6, 11, 13, …) with that text             |
// | anything else                           | &H80004005   | "Error no especificado"                           |
//
// A statement refused by a foreign key is judged by the rows it leaves
// (foreignKeyError): it is run again with the check put off, inside a
// savepoint that is then rolled back, and the relations it breaks are
// looked up. Rows of another table left pointing at a changed or deleted
// row name that table; a row of its own left without its parent names the
// parent. Without the statement, a DELETE is reported as a row with
// related rows and anything else as a missing parent, neither naming a
// table. Descriptions never carry statement text or values.

#include "platform/VbError.h"

#include <QString>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

namespace dberr {
inline constexpr std::int32_t Unspecified = vberr::ProviderUnspecified;        // &H80004005
inline constexpr std::int32_t InvalidPassword = vberr::ProviderAuthentication; // &H80040E4D
inline constexpr std::int32_t TableNotFound = -2147217865;                     // &H80040E37
inline constexpr std::int32_t MissingParameters = -2147217904;                 // &H80040E10
inline constexpr std::int32_t SyntaxError = -2147217900;                       // &H80040E14
inline constexpr std::int32_t NoTransaction = -2147168242;                     // &H8004D00E
// ADO's own errors (not the provider's): they never reach Connection.Errors.
inline constexpr std::int32_t ObjectClosed = 3704;
inline constexpr std::int32_t ObjectOpen = 3705;
} // namespace dberr

// The nativeError of a failure to make a file beside an open database: the
// engine's SQLITE_CANTOPEN (14), marked as no code of the engine's own is.
inline constexpr int kFileBesideRefused = 14 | (0x40 << 8);
// The nativeError of an open or a write that meets a folder under the name
// of a file made beside the database (-wal, -shm, -journal); its
// description names that folder.
inline constexpr int kFolderBesideInTheWay = 14 | (0x41 << 8);
// The nativeError of a write refused on a file reached over a network share
// while another computer keeps it in WAL (SqliteDatabase.h): SQLITE_BUSY (5),
// marked as no code of the engine's own is.
inline constexpr int kWalHeldElsewhere = 5 | (0x40 << 8);

inline const QString kJetErrorSource = QStringLiteral("Microsoft JET Database Engine");

// The message a trigger raises (RAISE(ABORT, …)) for a value that does not
// fit its column (DeclaredSizes.h), followed by ":<table>.<column>" when it
// names the column.
inline constexpr const char* kFieldTooSmallSignal = "jet:field-too-small";
// The start of the name of the CHECK constraint that keeps one column's
// declared size ("jet_size_" + "<table>.<column>", DeclaredSizes.h); its
// failure is reported as the trigger's, naming that field.
inline constexpr const char* kDeclaredSizeConstraintPrefix = "jet_size_";

// Failures that say nothing of the statement but of the database as a whole,
// told by the engine's code the error carries (nativeError), never by its
// text: Locked when another connection held the lock longer than the wait
// (SQLITE_BUSY, SQLITE_LOCKED), ReadOnly when the file or the connection
// cannot be written (SQLITE_READONLY), DiskFull when the database's disk
// has no room left (SQLITE_FULL; the shared index beside the file that
// could not grow for want of room, which a new connection meets first on a
// full disk, is given that code by failureCode), DiskError for any other
// failure to read or write the file (SQLITE_IOERR but SQLITE_IOERR_NOMEM,
// which is memory; SQLITE_IOERR_SHMSIZE of a disk that fails included).
// All keep number &H80004005 and their description. FolderRefusesFiles
// when a file the engine makes beside the database (its rollback journal,
// the WAL or the WAL's index) cannot be made there: the folder takes no new
// file (immutable, a share that lets files change but not be made;
// kFileBesideRefused), or a folder lies under that file's name
// (kFolderBesideInTheWay). WalHeldElsewhere when a file reached over a
// network share is kept in WAL by another computer (kWalHeldElsewhere).
enum class DatabaseFailure { None, Locked, ReadOnly, DiskFull, DiskError, FolderRefusesFiles, WalHeldElsewhere };
DatabaseFailure databaseFailureOf(std::int32_t number, int nativeError);
DatabaseFailure databaseFailureOf(const VbError& error);

// The extended result code of db's last failure, except that a shared index
// that could not grow (SQLITE_IOERR_SHMSIZE) for want of room on its disk
// (the system's ENOSPC or EDQUOT) is SQLITE_FULL.
int failureCode(sqlite3* db);

// A failure from the engine: its extended result code, its message and the
// statement that failed (used only to tell which side of a relation
// refused). db, when given, lets an UPDATE refused by a foreign key be
// reported from the right side. The error's nativeError is extendedCode.
VbError sqliteError(int extendedCode, const QString& message, const QString& statement = {},
                    sqlite3* db = nullptr);
// The last failure recorded on db, its code (failureCode) kept as the
// error's nativeError; a file the engine could not open while the
// database's own file is open is one beside it (kFileBesideRefused, or
// kFolderBesideInTheWay naming the folder that lies under its name).
VbError lastSqliteError(sqlite3* db, const QString& statement = {});
// The failure of stmt, whose step returned a foreign-key refusal: stmt is
// reset and stepped again (its bound values kept) inside a savepoint with
// the check put off, the broken relations are read, and everything is
// rolled back. stmt is left reset. statement is its text.
VbError foreignKeyError(sqlite3* db, sqlite3_stmt* stmt, const QString& statement);
// A failure to open (or first read) the database file at path; its
// nativeError is extendedCode.
VbError openError(int extendedCode, const QString& path);
// The database at path cannot be opened: a folder lies at inTheWay, the
// name of a file made beside it (-wal, -shm, -journal). Its nativeError is
// kFolderBesideInTheWay.
VbError fileBesideInTheWayError(const QString& path, const QString& inTheWay);
// The same folder met by a write to the open database at path.
VbError writeBesideInTheWayError(const QString& path, const QString& inTheWay);
// A write to the open database at path refused because its folder takes no
// new file (kFileBesideRefused).
VbError folderRefusesFilesError(const QString& path);
// A write to the database at path, reached over a network share, refused
// while another computer keeps the file in WAL (kWalHeldElsewhere).
VbError walHeldElsewhereError(const QString& path);
// The first of the files made beside the database at path (-wal, -shm,
// -journal) under whose name a folder lies; empty when none.
QString folderBesideDatabase(const QString& path);

VbError invalidPasswordError();
VbError syntaxError();
VbError missingParametersError();
VbError noTransactionError();
VbError objectClosedError();
VbError objectOpenError();

} // namespace platform::db
