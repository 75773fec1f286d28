#include "platform/db/DbErrors.h"

#include "platform/db/FilesBesideDatabase.h"

#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

#include <cerrno>

namespace platform::db {

namespace {

const QString kDuplicateKey = QStringLiteral(
    "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían valores duplicados "
    "en el índice, clave principal o relación. Cambie los datos en el campo o los campos que contienen datos "
    "duplicados, quite el índice o vuelva a definirlo para permitir entradas duplicadas e inténtelo de nuevo.");
const QString kRequired = QStringLiteral(
    "El campo no puede contener un valor nulo porque la propiedad Requerido para este campo está establecida a "
    "True. Escriba un valor en este campo.");
const QString kMissingParameters =
    QStringLiteral("No se han especificado valores para algunos de los parámetros requeridos.");
const QString kSyntax = QStringLiteral("Error de sintaxis en la instrucción SQL.");
const QString kLocked = QStringLiteral("No se pudo actualizar; bloqueado actualmente.");
const QString kReadOnly = QStringLiteral("No se puede actualizar. Base de datos u objeto de sólo lectura.");
const QString kValueCount = QStringLiteral(
    "El número de valores de la consulta y el número de campos de destino son diferentes.");
const QString kFieldTooSmall = QStringLiteral("El campo es demasiado pequeño para aceptar la cantidad de datos que "
                                              "intentó agregar. Intente insertar o pegar menos datos.");
const QString kDiskFull = QStringLiteral("No hay suficiente espacio en el disco.");
const QString kDiskError = QStringLiteral("Error de disco o de red.");
const QString kResources = QStringLiteral("Se han excedido los recursos del sistema.");
const QString kTypeMismatch = QStringLiteral("No coinciden los tipos de datos en la expresión de criterios.");
const QString kCancelled = QStringLiteral("Operación cancelada por el usuario.");
const QString kUnspecified = QStringLiteral("Error no especificado");

QString fieldTooSmall(const QString& field)
{
    return QStringLiteral("El campo '%1' es demasiado pequeño para aceptar la cantidad de datos que intentó "
                          "agregar. Intente insertar o pegar menos datos.")
        .arg(field);
}

QString relatedRecords(const QString& table)
{
    if (table.isEmpty())
        return QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla incluye registros "
                              "relacionados.");
    return QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla '%1' incluye registros "
                          "relacionados.")
        .arg(table);
}

QString missingParent(const QString& table)
{
    if (table.isEmpty())
        return QStringLiteral("No se puede agregar o cambiar el registro porque se necesita un registro "
                              "relacionado en otra tabla.");
    return QStringLiteral("No se puede agregar o cambiar el registro porque se necesita un registro relacionado "
                          "en la tabla '%1'.")
        .arg(table);
}

QString validationRule(const QString& field)
{
    return QStringLiteral("Uno o más valores han sido prohibidos por la regla de validación establecida para "
                          "'%1'. Escriba un valor que la expresión de este campo pueda aceptar.")
        .arg(field);
}

QString cannotOpen(const QString& path)
{
    return QStringLiteral("No se puede abrir la base de datos '%1'. Puede que no sea una base de datos que su "
                          "aplicación reconozca o que el archivo esté dañado.")
        .arg(path);
}

QString noPermission(const QString& path)
{
    return QStringLiteral("El motor de base de datos Microsoft Jet no puede abrir el archivo '%1'. Ya está "
                          "abierto en modo exclusivo por otro usuario o necesita permiso para ver sus datos.")
        .arg(path);
}

QString tableNotFound(const QString& name)
{
    return QStringLiteral("El motor de base de datos Microsoft Jet no puede encontrar la tabla o consulta de "
                          "entrada '%1'.")
        .arg(name);
}

QString cannotCreateBeside(const QString& databasePath)
{
    const qsizetype slash = databasePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? databasePath.left(slash) : databasePath;
    return QStringLiteral("No se puede crear un archivo en la carpeta de la base de datos '%1'.").arg(folder);
}

QString fileNotFound(const QString& path) { return QStringLiteral("No se encuentra el archivo '%1'.").arg(path); }

QString formatNotRecognised(const QString& path)
{
    return QStringLiteral("No se reconoce el formato de la base de datos '%1'.").arg(path);
}

VbError jetError(std::int32_t number, const QString& description)
{
    return VbError(number, description, kJetErrorSource);
}

// The text after "prefix" in message, or a null string.
QString after(const QString& message, QLatin1String prefix)
{
    const qsizetype at = message.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return message.mid(at + prefix.size()).trimmed();
}

QString withoutSchema(QString name)
{
    for (const auto schema : {QLatin1String("main."), QLatin1String("temp.")}) {
        if (name.startsWith(schema, Qt::CaseInsensitive))
            return name.mid(schema.size());
    }
    return name;
}

enum class Verb { Other, Insert, Update, Delete };

// Skips blanks, opening parentheses and comments from pos.
qsizetype skipFiller(const QString& sql, qsizetype pos)
{
    const qsizetype n = sql.size();
    while (pos < n) {
        if (sql[pos].isSpace() || sql[pos] == QLatin1Char('(')) {
            ++pos;
        } else if (sql.mid(pos, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), pos);
            pos = end < 0 ? n : end + 1;
        } else if (sql.mid(pos, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), pos + 2);
            pos = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return pos;
}

// The next word or quoted name from pos; pos moves past it.
QString nextName(const QString& sql, qsizetype& pos)
{
    pos = skipFiller(sql, pos);
    const qsizetype n = sql.size();
    if (pos >= n)
        return {};
    const QChar open = sql[pos];
    QChar close;
    if (open == QLatin1Char('"') || open == QLatin1Char('`'))
        close = open;
    else if (open == QLatin1Char('['))
        close = QLatin1Char(']');
    if (!close.isNull()) {
        const qsizetype end = sql.indexOf(close, pos + 1);
        const qsizetype stop = end < 0 ? n : end;
        const QString name = sql.mid(pos + 1, stop - pos - 1);
        pos = stop + 1;
        return name;
    }
    const qsizetype start = pos;
    while (pos < n && (sql[pos].isLetterOrNumber() || sql[pos] == QLatin1Char('_') || sql[pos] == QLatin1Char('.')))
        ++pos;
    return sql.mid(start, pos - start);
}

bool isWord(const QString& word, QLatin1String keyword)
{
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// The statement's verb and the table it writes (INSERT [OR …] INTO t,
// UPDATE [OR …] t, DELETE FROM t).
Verb verbOf(const QString& sql, QString* table)
{
    qsizetype pos = 0;
    const QString word = nextName(sql, pos);
    Verb verb = Verb::Other;
    if (isWord(word, QLatin1String("INSERT")) || isWord(word, QLatin1String("REPLACE")))
        verb = Verb::Insert;
    else if (isWord(word, QLatin1String("DELETE")))
        verb = Verb::Delete;
    else if (isWord(word, QLatin1String("UPDATE")))
        verb = Verb::Update;
    if (verb == Verb::Other || !table)
        return verb;
    QString name = nextName(sql, pos);
    if (isWord(name, QLatin1String("OR"))) {
        nextName(sql, pos); // ROLLBACK, ABORT, …
        name = nextName(sql, pos);
    }
    if (isWord(name, QLatin1String("INTO")) || isWord(name, QLatin1String("FROM")))
        name = nextName(sql, pos);
    *table = withoutSchema(name);
    return verb;
}

// Runs one statement without values; false when it fails.
bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The first column of every row of sql, with ?1 bound to argument when given.
QStringList firstColumn(sqlite3* db, const QString& sql, const QString& argument = {})
{
    QStringList values;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return values;
    if (!argument.isNull()) {
        const QByteArray bytes = argument.toUtf8();
        sqlite3_bind_text(stmt, 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return values;
}

// The tables whose foreign keys point at table.
QStringList referringTables(sqlite3* db, const QString& table)
{
    return firstColumn(db,
                       QStringLiteral("SELECT DISTINCT m.name FROM sqlite_schema AS m, pragma_foreign_key_list(m.name) "
                                      "AS f WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE ORDER BY 1"),
                       table);
}

// The parents that rows of table are left without.
QStringList missingParents(sqlite3* db, const QString& table)
{
    QStringList parents;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA foreign_key_check(") + quotedName(table) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return parents;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString parent = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        if (!parents.contains(parent))
            parents.append(parent);
    }
    sqlite3_finalize(stmt);
    return parents;
}

bool sameTable(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The description of the relation broken once stmt has run with the check
// put off: rows of another table left pointing at table first, then rows of
// table left without their parent.
QString brokenRelation(sqlite3* db, Verb verb, const QString& table)
{
    if (verb != Verb::Insert) {
        for (const QString& child : referringTables(db, table)) {
            if (sameTable(child, table))
                continue;
            for (const QString& parent : missingParents(db, child)) {
                if (sameTable(parent, table))
                    return relatedRecords(child);
            }
        }
    }
    const QStringList parents = missingParents(db, table);
    if (!parents.isEmpty())
        return sameTable(parents.first(), table) && verb != Verb::Insert ? relatedRecords(table)
                                                                         : missingParent(parents.first());
    return {};
}

QString foreignKeyText(Verb verb)
{
    return verb == Verb::Delete ? relatedRecords({}) : missingParent({});
}

// The table and column a CHECK constraint guards, as "T.C" (or the table
// alone when its first name is no column of it).
QString checkedField(const QString& message, const QString& statement, sqlite3* db)
{
    QString table;
    verbOf(statement, &table);
    QString rule = after(message, QLatin1String("CHECK constraint failed:"));
    qsizetype pos = 0;
    const QString first = nextName(rule, pos);
    QString column;
    if (db && !table.isEmpty() && !first.isEmpty()) {
        for (const QString& name :
             firstColumn(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table)) {
            if (name.compare(first, Qt::CaseInsensitive) == 0)
                column = name;
        }
    }
    if (column.isEmpty())
        return table;
    return table + QLatin1Char('.') + column;
}

QString databasePath(sqlite3* db)
{
    if (!db)
        return {};
    const char* name = sqlite3_db_filename(db, "main");
    return name ? QString::fromUtf8(name) : QString();
}

// A jet_* function reports a run-time error by its VB description.
std::int32_t vbNumberOf(const QString& message)
{
    for (const std::int32_t number : {vberr::Overflow, vberr::DivisionByZero, vberr::TypeMismatch,
                                      vberr::InvalidUseOfNull, vberr::InvalidProcedureCall}) {
        if (message == vbErrorDescription(number))
            return number;
    }
    return 0;
}

// Failures of the file and the engine rather than of a statement; a null
// string for the others.
QString fileFailure(int extendedCode, const QString& path)
{
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kLocked;
    case SQLITE_FULL: return kDiskFull;
    case SQLITE_READONLY: return kReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH: return noPermission(path);
    case SQLITE_CANTOPEN: return fileNotFound(path);
    case SQLITE_NOTADB: return formatNotRecognised(path);
    case SQLITE_CORRUPT: return cannotOpen(path);
    case SQLITE_IOERR:
        return extendedCode == SQLITE_IOERR_NOMEM ? kResources : kDiskError;
    case SQLITE_NOMEM: return kResources;
    case SQLITE_TOOBIG: return kFieldTooSmall;
    case SQLITE_MISMATCH: return kTypeMismatch;
    case SQLITE_INTERRUPT: return kCancelled;
    default: return {};
    }
}

// The error for a failure of the engine, without its code.
VbError engineError(int extendedCode, const QString& message, const QString& statement, sqlite3* db);

} // namespace

DatabaseFailure databaseFailureOf(std::int32_t number, int nativeError)
{
    if (number != dberr::Unspecified)
        return DatabaseFailure::None;
    if (nativeError == kWalHeldElsewhere)
        return DatabaseFailure::WalHeldElsewhere;
    switch (nativeError & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DatabaseFailure::Locked;
    case SQLITE_READONLY: return DatabaseFailure::ReadOnly;
    case SQLITE_FULL: return DatabaseFailure::DiskFull;
    case SQLITE_CANTOPEN:
        return nativeError == kFileBesideRefused || nativeError == kFolderBesideInTheWay
            ? DatabaseFailure::FolderRefusesFiles
            : DatabaseFailure::None;
    case SQLITE_IOERR:
        return nativeError == SQLITE_IOERR_NOMEM ? DatabaseFailure::None : DatabaseFailure::DiskError;
    default: return DatabaseFailure::None;
    }
}

DatabaseFailure databaseFailureOf(const VbError& error)
{
    return databaseFailureOf(error.number(), error.nativeError());
}

VbError sqliteError(int extendedCode, const QString& message, const QString& statement, sqlite3* db)
{
    VbError error = engineError(extendedCode, message, statement, db);
    error.setNativeError(extendedCode);
    return error;
}

namespace {

VbError engineError(int extendedCode, const QString& message, const QString& statement, sqlite3* db)
{
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return jetError(dberr::Unspecified, kDuplicateKey);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return jetError(dberr::Unspecified, foreignKeyText(verbOf(statement, nullptr)));
    case SQLITE_CONSTRAINT_NOTNULL:
        return jetError(dberr::Unspecified, kRequired);
    case SQLITE_CONSTRAINT_CHECK:
        if (const QString constraint = after(message, QLatin1String("CHECK constraint failed:")).trimmed();
            constraint.startsWith(QLatin1String(kDeclaredSizeConstraintPrefix)))
            return jetError(dberr::Unspecified,
                            fieldTooSmall(constraint.mid(int(qstrlen(kDeclaredSizeConstraintPrefix)))));
        return jetError(dberr::Unspecified, validationRule(checkedField(message, statement, db)));
    case SQLITE_CONSTRAINT_TRIGGER:
        if (message == QLatin1String(kFieldTooSmallSignal))
            return jetError(dberr::Unspecified, kFieldTooSmall);
        if (message.startsWith(QLatin1String(kFieldTooSmallSignal) + QLatin1Char(':')))
            return jetError(dberr::Unspecified,
                            fieldTooSmall(message.mid(int(qstrlen(kFieldTooSmallSignal)) + 1)));
        break;
    default:
        break;
    }

    const QString failure = fileFailure(extendedCode, databasePath(db));
    if (!failure.isNull())
        return jetError(dberr::Unspecified, failure);

    if ((extendedCode & 0xff) == SQLITE_ERROR) {
        if (const std::int32_t vb = vbNumberOf(message))
            return jetError(vb, message);
        QString name = after(message, QLatin1String("no such table:"));
        if (!name.isNull())
            return jetError(dberr::TableNotFound, tableNotFound(withoutSchema(name)));
        if (!after(message, QLatin1String("no such column:")).isNull())
            return jetError(dberr::MissingParameters, kMissingParameters);
        name = after(message, QLatin1String("no such function:"));
        if (!name.isNull())
            return jetError(dberr::SyntaxError, QStringLiteral("Función '%1' no definida en la expresión.").arg(name));
        name = after(message, QLatin1String("ambiguous column name:"));
        if (!name.isNull())
            return jetError(dberr::Unspecified,
                            QStringLiteral("El campo especificado '%1' podría hacer referencia a más de una tabla "
                                           "de las enumeradas en la cláusula FROM de la instrucción SQL.")
                                .arg(name));
        if (message.contains(QLatin1String("values were supplied")) || message.contains(QLatin1String(" values for ")))
            return jetError(dberr::SyntaxError, kValueCount);
        return jetError(dberr::SyntaxError, kSyntax);
    }
    return jetError(dberr::Unspecified, kUnspecified);
}

bool mainFileOpen(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
        && file->pMethods;
}

} // namespace

int failureCode(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    if (code == SQLITE_IOERR_SHMSIZE) {
        const int system = sqlite3_system_errno(db);
        if (system == ENOSPC || system == EDQUOT)
            return SQLITE_FULL;
    }
    return code;
}

VbError lastSqliteError(sqlite3* db, const QString& statement)
{
    const int code = failureCode(db);
    // A folder under the name of a file of the file's journal is opened and
    // read as one, which fails as a disk would; WAL's index opened so can
    // only be read, and a write then fails as on a read-only file.
    const int primary = code & 0xff;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_READONLY) && mainFileOpen(db)) {
        const QString path = databasePath(db);
        const QString inTheWay = folderBesideItsJournal(path);
        if (!inTheWay.isEmpty() && (primary != SQLITE_READONLY || inTheWay.endsWith(QLatin1String("-shm"))))
            return writeBesideInTheWayError(path, inTheWay);
        if (primary == SQLITE_CANTOPEN)
            return folderRefusesFilesError(path);
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    VbError error = sqliteError(code, message, statement, db);
    error.setNativeError(code);
    return error;
}

VbError foreignKeyError(sqlite3* db, sqlite3_stmt* stmt, const QString& statement)
{
    QString table;
    const Verb verb = verbOf(statement, &table);
    sqlite3_reset(stmt);
    QString text;
    if (verb != Verb::Other && !table.isEmpty() && run(db, "SAVEPOINT jet_relation_probe")) {
        const QStringList deferred = firstColumn(db, QStringLiteral("PRAGMA defer_foreign_keys"));
        run(db, "PRAGMA defer_foreign_keys = ON");
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE)
            text = brokenRelation(db, verb, table);
        run(db, "ROLLBACK TO jet_relation_probe");
        run(db, "RELEASE jet_relation_probe");
        if (deferred.value(0) != QLatin1String("1"))
            run(db, "PRAGMA defer_foreign_keys = OFF");
    }
    if (text.isEmpty())
        text = foreignKeyText(verb);
    return jetError(dberr::Unspecified, text);
}

VbError openError(int extendedCode, const QString& path)
{
    const QString failure = fileFailure(extendedCode, path);
    VbError error = jetError(dberr::Unspecified, failure.isNull() ? fileNotFound(path) : failure);
    error.setNativeError(extendedCode);
    return error;
}

namespace {

VbError folderInTheWay(const QString& what, const QString& path, const QString& inTheWay)
{
    const qsizetype slash = inTheWay.lastIndexOf(QLatin1Char('/'));
    VbError error = jetError(dberr::Unspecified,
                             QStringLiteral("%1 '%2': junto a ella hay una carpeta llamada '%3' donde se tiene que "
                                            "crear un archivo de trabajo de la base de datos. Quite esa carpeta o "
                                            "cámbiele el nombre.")
                                 .arg(what, path, inTheWay.mid(slash + 1)));
    error.setNativeError(kFolderBesideInTheWay);
    return error;
}

} // namespace

VbError fileBesideInTheWayError(const QString& path, const QString& inTheWay)
{
    return folderInTheWay(QStringLiteral("No se puede abrir la base de datos"), path, inTheWay);
}

VbError writeBesideInTheWayError(const QString& path, const QString& inTheWay)
{
    return folderInTheWay(QStringLiteral("No se puede escribir en la base de datos"), path, inTheWay);
}

VbError folderRefusesFilesError(const QString& path)
{
    VbError error = jetError(dberr::Unspecified, cannotCreateBeside(path));
    error.setNativeError(kFileBesideRefused);
    return error;
}

VbError walHeldElsewhereError(const QString& path)
{
    VbError error = jetError(dberr::Unspecified,
                             QStringLiteral("No se puede escribir en la base de datos '%1' desde la red mientras el "
                                            "ordenador que guarda su carpeta la tiene abierta en modo WAL.")
                                 .arg(path));
    error.setNativeError(kWalHeldElsewhere);
    return error;
}

QString folderBesideDatabase(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString beside = path + QLatin1String(suffix);
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return {};
}

VbError invalidPasswordError()
{
    return jetError(dberr::InvalidPassword, QStringLiteral("No es una contraseña válida."));
}

VbError syntaxError() { return jetError(dberr::SyntaxError, kSyntax); }

VbError missingParametersError() { return jetError(dberr::MissingParameters, kMissingParameters); }

VbError noTransactionError()
{
    return jetError(dberr::NoTransaction, QStringLiteral("No hay ninguna transacción activa."));
}

VbError objectClosedError()
{
    return VbError(dberr::ObjectClosed, QStringLiteral("La operación no está permitida si el objeto está cerrado."),
                   QStringLiteral("ADODB.Connection"));
}

VbError objectOpenError()
{
    return VbError(dberr::ObjectOpen, QStringLiteral("La operación no está permitida si el objeto está abierto."),
                   QStringLiteral("ADODB.Connection"));
}

} // namespace platform::db
