#pragma once
// SQLite failures turned into the errors an ADO program over Jet sees: the
// provider's (negative) error number, Jet's Spanish description and the
// source "Microsoft JET Database Engine".
//
// | SQLite failure                          | number       | description                                   |
// |-----------------------------------------|--------------|-----------------------------------------------|
// | UNIQUE / PRIMARY KEY constraint         | &H80004005   | duplicate values in index, key or relation     |
// | FOREIGN KEY constraint (DELETE, parent) | &H80004005   | "No se puede eliminar o cambiar el registro…"  |
// | FOREIGN KEY constraint (INSERT, child)  | &H80004005   | "No se puede agregar o cambiar el registro…"   |
// | NOT NULL constraint                     | &H80004005   | required field                                |
// | no such table                           | &H80040E37   | table or query not found                      |
// | no such column                          | &H80040E10   | missing parameter values                      |
// | syntax error, unknown function, count   | &H80040E14   | syntax error and kin                          |
// | busy / locked                           | &H80004005   | "No se pudo actualizar; bloqueado actualmente."|
// | cannot open / not a database            | &H80004005   | file not found / format not recognised        |
// | error raised by a jet_* function        | its VB number (6, 11, 13, …) with that text          |
// | anything else                           | &H80004005   | SQLite's message                              |
//
// An UPDATE refused by a foreign key is reported as a missing parent when
// the updated table has foreign keys of its own, else as a row with
// related rows. Descriptions never carry statement text or values.

#include "platform/VbError.h"

#include <QString>
#include <cstdint>

struct sqlite3;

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

inline const QString kJetErrorSource = QStringLiteral("Microsoft JET Database Engine");

// A failure from the engine: its extended result code, its message and the
// statement that failed (used only to tell which side of a relation
// refused). db, when given, lets an UPDATE refused by a foreign key be
// reported from the right side.
VbError sqliteError(int extendedCode, const QString& message, const QString& statement = {},
                    sqlite3* db = nullptr);
// The last failure recorded on db, its extended result code kept as the
// error's nativeError.
VbError lastSqliteError(sqlite3* db, const QString& statement = {});
// A failure to open (or first read) the database file at path.
VbError openError(int extendedCode, const QString& path);

VbError invalidPasswordError();
VbError syntaxError();
VbError missingParametersError();
VbError noTransactionError();
VbError objectClosedError();
VbError objectOpenError();

} // namespace platform::db
