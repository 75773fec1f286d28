#pragma once
// Makes a new Tarvo database file from the SQL of this folder, which is
// built into the library as Qt resources: tables.sql, indexes.sql,
// lookups.sql, views.sql and changelog.sql, in that order (every column's declared size kept by a CHECK
// constraint added to its table, DeclaredSizes.h), then the
// database password, the first
// application user and, on request, the demo data (demo/demo.sql).
//
// Everything runs in one transaction on a new file: a failure rolls it back
// and removes the file, so either a complete database exists afterwards or
// nothing does. An existing file is never overwritten. The file is left in
// rollback-journal mode, one file without companions; connections opened
// later switch it to WAL as they always do.
//
// Application-user passwords are stored as libsodium crypto_pwhash_str
// hashes in USUS_APLI.Clave, never in the clear.
//
// Failures throw platform::VbError with a Spanish description.

#include <QString>

namespace platform::db {
class SqliteDatabase;
}

namespace schema {

struct CreateOptions {
    // The database password (DatabasePassword.h); empty for none.
    QString databasePassword;
    // The first application user, of group "ADMIN"; none when the name is
    // empty. The name has at most 25 characters, the password 1 to 20.
    QString adminUser;
    QString adminPassword;
    // Written into the user's Cv2: the control value sign-in requires.
    QString controlValue;
    // Loads demo/demo.sql: a company, its clients, contracts, concepts,
    // profiles, payers and service users.
    bool demoData = false;
};

// Creates the database file at path (its folder must exist).
void createDatabase(const QString& path, const CreateOptions& options);

// Adds to a database made by an earlier build the indexes of indexes.sql
// it lacks; data, views and VERSION_TARVO stay as they are. Cheap when none
// is missing. Failures (a read-only file) throw as VbError.
void addMissingIndexes(platform::db::SqliteDatabase& db);

// Makes the views of a database made by an earlier build those of views.sql:
// when any differs, all are dropped and made again in one transaction. Data
// stays as it is; nothing is written when they already match. Failures (a
// read-only file, another connection writing) throw as VbError and leave the
// views as they were.
void refreshViews(platform::db::SqliteDatabase& db);

// Makes db read the views of views.sql, whatever its file holds. Nothing is
// done when its stored views are those. Otherwise they are made again
// (refreshViews) when the connection can write; when it cannot (a read-only
// file or connection, another connection holding the file), the views of
// views.sql are made on this connection alone as temporary views, which
// SQLite reads in place of stored ones of the same name; the file is not
// touched. Throws VbError, saying so in plain words, when neither can be
// done (the connection then holds none of them).
void useProgramViews(platform::db::SqliteDatabase& db);

// The text of one of the embedded SQL files: "tables.sql", "indexes.sql", "lookups.sql",
// "views.sql", "changelog.sql", "parameter_queries.sql", "demo/demo.sql". Empty when there
// is no such file.
QString sqlFile(const QString& name);

// A crypto_pwhash_str hash of password (interactive limits).
QString hashPassword(const QString& password);
// True when password matches a hash made by hashPassword; false for any
// other text (empty, not a hash, cut short).
bool verifyPassword(const QString& hash, const QString& password);

// Adds the application user name to USUS_APLI with a hash of password.
void addApplicationUser(platform::db::SqliteDatabase& db, const QString& name, const QString& password,
                        const QString& group, const QString& controlValue);

} // namespace schema
