/*
 * Builds a new database file from the SQL scripts embedded as Qt resources, and keeps the views of
 * existing files in line with views.sql. createDatabase checks the path, opens the file in create
 * mode and calls build. build runs every script, then the password, the first user and the demo
 * data, all inside one BEGIN IMMEDIATE transaction. If anything throws, the connection is closed
 * and the file and its companions are deleted. refreshViews and useProgramViews both compare the
 * stored view statements with those of views.sql through sameViews, and both use programViews,
 * which is parsed once per process. hashPassword and verifyPassword use libsodium's
 * crypto_pwhash_str functions and call sodium_init first.
 */
#include "schema/DatabaseBuilder.h"

#include "platform/IgnoringErrors.h"
#include "platform/VbError.h"
#include "platform/Conversions.h"
#include "platform/db/DatabasePassword.h"
#include "platform/db/DeclaredSizes.h"
#include "platform/db/SqliteDatabase.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sodium.h>

namespace schema {

namespace {

// Error number thrown by createDatabase when the target file already exists; its other failures
// use platform::vberr codes.
constexpr std::int32_t kFileAlreadyExists = 58;
// Limits checked by addApplicationUser, counted in QString characters: a name of 25 passes and one
// of 26 throws; a password of 20 passes and one of 21 throws.
constexpr int kMaxUserName = 25;
constexpr int kMaxUserPassword = 20;

// The error for bad input from a caller: always InvalidProcedureCall, so only the Spanish
// description tells the cases apart.
platform::VbError invalidArgument(const QString& description)
{
    return platform::VbError(platform::vberr::InvalidProcedureCall, description);
}

// sqlFile returns empty both for a missing resource and for an empty one; either way this throws
// FileNotFound naming the file, so a script is never run as nothing.
QString requiredSqlFile(const QString& name)
{
    const QString text = sqlFile(name);
    if (text.isEmpty())
        throw platform::VbError(platform::vberr::FileNotFound,
                                QStringLiteral("No se encuentra la definición de la base de datos \"%1\".").arg(name));
    return text;
}

// The file and the companions SQLite may have left beside it.
void removeDatabaseFiles(const QString& path)
{
    // The empty suffix removes the file itself; QFile::remove only returns false for a companion
    // that is not there, so every suffix is tried.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Opens its transaction here but has no ROLLBACK of its own: on a throw, createDatabase closes the
// connection, which drops the pending work. Indexes and the user's INSERT depend on the tables
// made first, so the scripts must keep this order.
void build(platform::db::SqliteDatabase& db, const CreateOptions& options)
{
    // IMMEDIATE takes the write lock at once rather than at the first write.
    db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    // Declared sizes held by each table's own constraints; triggers only
    // for a column those do not cover.
    db.executeScript(platform::db::withDeclaredSizeConstraints(db, requiredSqlFile(QStringLiteral("tables.sql"))));
    platform::db::addDeclaredSizeChecks(db);
    for (const char* name : {"indexes.sql", "lookups.sql", "views.sql", "changelog.sql"})
        db.executeScript(requiredSqlFile(QLatin1String(name)));
    // A non-empty password is the only case that reaches setDatabasePassword; an empty one leaves
    // the file without a password.
    if (!options.databasePassword.isEmpty())
        platform::db::setDatabasePassword(db.handle(), options.databasePassword);
    // An empty adminUser creates no user and skips the password checks. A name of only spaces is
    // not empty, so it reaches addApplicationUser and throws there after trimming.
    if (!options.adminUser.isEmpty())
        addApplicationUser(db, options.adminUser, options.adminPassword, QStringLiteral("ADMIN"),
                           options.controlValue);
    if (options.demoData)
        db.executeScript(requiredSqlFile(QStringLiteral("demo/demo.sql")));
    db.executeScript(QStringLiteral("COMMIT"));
}

// useProgramViews cuts off this prefix's length (11 characters) to insert TEMP.
const QString kCreateView = QStringLiteral("CREATE VIEW");

// The CREATE VIEW statements of a script as SQLite keeps them.
QStringList viewStatements(const QString& script)
{
    QStringList statements;
    // Keeps only statements that begin with CREATE VIEW, in any letter case; the script's other
    // statements are left out.
    for (const QString& statement : platform::db::SqliteDatabase::statementsOf(script))
        if (statement.startsWith(kCreateView, Qt::CaseInsensitive))
            statements << statement;
    return statements;
}

// The view statements of views.sql, in the file's order (each view after
// those it reads).
const QStringList& programViews()
{
    // Parsed on the first call only. If requiredSqlFile throws, the static stays uninitialised and
    // the next call tries again.
    static const QStringList statements = viewStatements(requiredSqlFile(QStringLiteral("views.sql")));
    return statements;
}

// The stored views' names and statements.
struct StoredViews {
    QStringList names;
    QStringList statements;
};

StoredViews storedViews(platform::db::SqliteDatabase& db)
{
    StoredViews stored;
    // main. limits the query to the file's own schema, so temporary views that useProgramViews
    // made on this connection are never counted as stored.
    const auto views = db.query(QStringLiteral("SELECT name, sql FROM main.sqlite_schema WHERE type = 'view'"));
    for (int row = 0; row < views.rowCount(); ++row) {
        // Names and statements are appended in step, so index i of both lists belongs to one view.
        stored.names << platform::CStr(views.value(row, 0));
        stored.statements << platform::CStr(views.value(row, 1));
    }
    return stored;
}

// Whether stored holds the program's view statements, in any order.
bool sameViews(QStringList stored)
{
    // The program's list is sorted once. The caller's list is copied and sorted here, so the
    // comparison ignores order but not duplicates or any difference in text, including spacing.
    static const QStringList wanted = [] {
        QStringList sorted = programViews();
        sorted.sort();
        return sorted;
    }();
    stored.sort();
    // Example: stored {B, A} and program {A, B} both sort to {A, B} and match; an extra stored
    // view C makes them differ.
    return wanted == stored;
}

} // namespace

QString sqlFile(const QString& name)
{
    // ":/schema/" is the resource prefix; name may include a subfolder, as in demo/demo.sql.
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString hashPassword(const QString& password)
{
    // sodium_init is negative only on failure, so calling it again once the library has started is
    // harmless.
    if (sodium_init() < 0)
        throw platform::VbError(platform::vberr::ProviderUnspecified,
                                QStringLiteral("No se pudo iniciar la biblioteca de cifrado."));
    QByteArray bytes = password.toUtf8();
    // crypto_pwhash_str writes a zero-terminated ASCII string into this buffer, and fromLatin1
    // below reads it up to that zero.
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The UTF-8 copy of the password is wiped whether or not hashing succeeded.
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    if (rc != 0)
        throw platform::VbError(platform::vberr::ProviderUnspecified,
                                QStringLiteral("No se pudo calcular la huella de la contraseña."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password)
{
    // Every failure, including an empty hash or a library that cannot start, returns false instead
    // of throwing.
    if (sodium_init() < 0 || hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    // The verify call reads a zero-terminated string that must fit in crypto_pwhash_STRBYTES. Text
    // of that length or longer cannot be such a string, so it is refused before the call.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray bytes = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                             static_cast<unsigned long long>(bytes.size()))
        == 0;
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return ok;
}

void addApplicationUser(platform::db::SqliteDatabase& db, const QString& name, const QString& password,
                        const QString& group, const QString& controlValue)
{
    // Blank names are refused after trimming, but the length limit counts the untrimmed name.
    if (name.trimmed().isEmpty() || name.size() > kMaxUserName)
        throw invalidArgument(
            QStringLiteral("El nombre del usuario debe tener entre 1 y %1 caracteres.").arg(kMaxUserName));
    if (password.isEmpty() || password.size() > kMaxUserPassword)
        throw invalidArgument(
            QStringLiteral("La contraseña del usuario debe tener entre 1 y %1 caracteres.").arg(kMaxUserPassword));
    // hashPassword runs before the INSERT, so if hashing throws no row is written.
    db.execute(QStringLiteral("INSERT INTO USUS_APLI (Usuario, Clave, Grupo, Cv2) VALUES (?1, ?2, ?3, ?4)"),
               {name, hashPassword(password), group, controlValue});
}

void addMissingIndexes(platform::db::SqliteDatabase& db)
{
    db.executeScript(requiredSqlFile(QStringLiteral("indexes.sql")));
}

void refreshViews(platform::db::SqliteDatabase& db)
{
    const StoredViews stored = storedViews(db);
    // When the views already match, nothing is written and no lock is taken.
    if (sameViews(stored.statements))
        return;
    db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Drops every stored view, including those views.sql no longer has, so none from an
        // earlier build survives.
        for (const QString& name : stored.names)
            db.executeScript(QStringLiteral("DROP VIEW main.%1").arg(platform::db::quotedName(name)));
        for (const QString& statement : programViews())
            db.executeScript(statement);
        db.executeScript(QStringLiteral("COMMIT"));
    } catch (...) {
        // Errors from ROLLBACK are ignored, so the caller receives the original error rather than
        // the rollback's.
        platform::ignoringErrors(platform::anyError, [&] { db.executeScript(QStringLiteral("ROLLBACK")); });
        throw;
    }
}

void useProgramViews(platform::db::SqliteDatabase& db)
{
    if (sameViews(storedViews(db).statements))
        return;
    // A read-only connection goes straight to temporary views. A writable one whose refresh throws
    // a VbError falls through to them as well; other exception types propagate.
    if (!db.isReadOnly()) {
        try {
            refreshViews(db);
            return;
        } catch (const platform::VbError&) {
            // Not written: this connection makes its own below.
        }
    }
    // One transaction: all of them or none, and the file's journal is looked
    // at once, not for each view.
    try {
        db.executeScript(QStringLiteral("BEGIN"));
        for (const QString& statement : programViews())
            db.executeScript(QStringLiteral("CREATE TEMP VIEW") + statement.mid(kCreateView.size()));
        db.executeScript(QStringLiteral("COMMIT"));
    } catch (const platform::VbError& error) {
        platform::ignoringErrors(platform::anyError, [&] { db.executeScript(QStringLiteral("ROLLBACK")); });
        // Keeps the first error's number, source and native error, and replaces only its text with
        // one that quotes the original description.
        platform::VbError plain(
            error.number(),
            QStringLiteral("Las consultas guardadas en la base de datos son de una versión anterior del programa y "
                           "no se pueden usar: no se han podido poner al día en el archivo (no admite cambios, u otro "
                           "puesto estaba guardando cambios en él) ni preparar las de esta versión (%1). Compruebe que "
                           "el archivo de la base de datos y su carpeta admiten cambios (permisos, unidad protegida "
                           "contra escritura) y abra de nuevo la base de datos.")
                .arg(error.description()),
            error.source());
        plain.setNativeError(error.nativeError());
        throw plain;
    }
}

void createDatabase(const QString& path, const CreateOptions& options)
{
    // A blank path, an existing file and a missing folder all throw before anything is created, so
    // nothing is removed in those cases.
    if (path.trimmed().isEmpty())
        throw invalidArgument(QStringLiteral("Falta el nombre del archivo de la base de datos."));
    if (QFileInfo::exists(path))
        throw platform::VbError(kFileAlreadyExists,
                                QStringLiteral("Ya existe el archivo \"%1\"; no se sobrescribe.").arg(path));
    // absolutePath resolves a relative path against the current folder, so a bare file name checks
    // the working folder.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        throw platform::VbError(platform::vberr::PathNotFound,
                                QStringLiteral("No existe la carpeta \"%1\".").arg(folder.filePath()));

    platform::db::SqliteDatabase db;
    try {
        db.open(path, platform::db::OpenMode::Create);
        build(db, options);
        // Leaves one self-contained file: no write-ahead log beside it.
        db.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
    } catch (...) {
        db.close(); // rolls back what is pending
        removeDatabaseFiles(path);
        throw;
    }
}

} // namespace schema
