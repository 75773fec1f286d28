#include "platform/db/DbErrors.h"

#include <sqlite3.h>

namespace platform::db {

namespace {

const QString kDuplicateKey = QStringLiteral(
    "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían valores duplicados "
    "en el índice, clave principal o relación. Cambie los datos en el campo o los campos que contienen datos "
    "duplicados, quite el índice o vuelva a definirlo para permitir entradas duplicadas e inténtelo de nuevo.");
const QString kRelatedRecords =
    QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla incluye registros relacionados.");
const QString kMissingParent = QStringLiteral(
    "No se puede agregar o cambiar el registro porque se necesita un registro relacionado en otra tabla.");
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

QString tableNotFound(const QString& name)
{
    return QStringLiteral("El motor de base de datos Microsoft Jet no puede encontrar la tabla o consulta de "
                          "entrada '%1'.")
        .arg(name);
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

Verb verbOf(const QString& sql, QString* updatedTable)
{
    qsizetype pos = 0;
    const QString word = nextName(sql, pos);
    if (word.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0)
        return Verb::Insert;
    if (word.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0)
        return Verb::Delete;
    if (word.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) != 0)
        return Verb::Other;
    if (updatedTable) {
        QString name = nextName(sql, pos);
        if (name.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0) {
            nextName(sql, pos); // ROLLBACK, ABORT, …
            name = nextName(sql, pos);
        }
        *updatedTable = withoutSchema(name);
    }
    return Verb::Update;
}

bool hasForeignKeys(sqlite3* db, const QString& table)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_foreign_key_list(?1)", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const bool any = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return any;
}

QString foreignKeyText(const QString& statement, sqlite3* db)
{
    QString table;
    switch (verbOf(statement, &table)) {
    case Verb::Delete: return kRelatedRecords;
    case Verb::Insert: return kMissingParent;
    case Verb::Update:
        if (db && !table.isEmpty() && !hasForeignKeys(db, table))
            return kRelatedRecords;
        return kMissingParent;
    case Verb::Other: break;
    }
    return kMissingParent;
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

} // namespace

VbError sqliteError(int extendedCode, const QString& message, const QString& statement, sqlite3* db)
{
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return jetError(dberr::Unspecified, kDuplicateKey);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return jetError(dberr::Unspecified, foreignKeyText(statement, db));
    case SQLITE_CONSTRAINT_NOTNULL:
        return jetError(dberr::Unspecified, kRequired);
    default:
        break;
    }

    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return jetError(dberr::Unspecified, kLocked);
    case SQLITE_CANTOPEN:
        return jetError(dberr::Unspecified, fileNotFound(databasePath(db)));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return jetError(dberr::Unspecified, formatNotRecognised(databasePath(db)));
    case SQLITE_READONLY:
        return jetError(dberr::Unspecified, kReadOnly);
    case SQLITE_ERROR: {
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
        if (message.contains(QLatin1String("syntax error")) || message.contains(QLatin1String("incomplete input"))
            || message.contains(QLatin1String("unrecognized token")))
            return jetError(dberr::SyntaxError, kSyntax);
        break;
    }
    default:
        break;
    }
    return jetError(dberr::Unspecified, message);
}

VbError lastSqliteError(sqlite3* db, const QString& statement)
{
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    VbError error = sqliteError(code, message, statement, db);
    error.setNativeError(code);
    return error;
}

VbError openError(int extendedCode, const QString& path)
{
    switch (extendedCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return jetError(dberr::Unspecified, formatNotRecognised(path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return jetError(dberr::Unspecified, kLocked);
    default:
        return jetError(dberr::Unspecified, fileNotFound(path));
    }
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
