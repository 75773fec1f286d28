#pragma once
// Copies of a database file that other connections may hold open and write
// to meanwhile: an online backup (SQLite's backup API, one consistent
// snapshot) and a compacted copy (VACUUM INTO). Each copy is one file in
// rollback-journal mode with nothing left beside it, ready to be moved or
// packed. Connections opened here get the Jet collation and functions, so
// schemas that use them copy and check as they are.
//
// Failures throw VbError with the Jet number and text (DbErrors.h); a copy
// that failed half-way is removed.

#include <QString>

namespace platform::db {

// Copies the database at sourcePath into a new file at targetPath. A missing
// source, or one that is no database, is the open error; an existing
// targetPath is VbError 58 ("Ya existe el archivo").
void backupDatabaseFile(const QString& sourcePath, const QString& targetPath);

// Writes a compacted copy of the database at sourcePath to the new file
// targetPath, once password has been checked against the source's database
// password (requireDatabasePassword). The copy carries no database password:
// its password table is dropped. An existing targetPath is VbError 58.
void compactDatabaseFile(const QString& sourcePath, const QString& password, const QString& targetPath);

// PRAGMA quick_check of the database at path: true when it answers "ok".
// Otherwise false, with the first complaint (or the reason the file could
// not be opened) in *problem when given.
bool quickCheckDatabaseFile(const QString& path, QString* problem = nullptr);

} // namespace platform::db
