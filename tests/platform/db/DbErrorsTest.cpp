#include "platform/db/DbErrors.h"

#include "platform/db/SqliteDatabase.h"
#include "tests/platform/db/SqliteTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using platform::VbError;
using platform::db::sqliteError;
using sqlitetest::thrownBy;

namespace {

constexpr std::int32_t kUnspecified = -2147467259;
const QString kDuplicate = QStringLiteral(
    "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían valores duplicados en el "
    "índice, clave principal o relación. Cambie los datos en el campo o los campos que contienen datos duplicados, "
    "quite el índice o vuelva a definirlo para permitir entradas duplicadas e inténtelo de nuevo.");
const QString kRelated =
    QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla incluye registros relacionados.");
const QString kMissingParent = QStringLiteral(
    "No se puede agregar o cambiar el registro porque se necesita un registro relacionado en otra tabla.");
const QString kFieldTooSmall = QStringLiteral("El campo es demasiado pequeño para aceptar la cantidad de datos que "
                                              "intentó agregar. Intente insertar o pegar menos datos.");
const QString kDiskFull = QStringLiteral("No hay suficiente espacio en el disco.");
const QString kReadOnly = QStringLiteral("No se puede actualizar. Base de datos u objeto de sólo lectura.");

QString relatedIn(const char* table)
{
    return QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla '%1' incluye registros "
                          "relacionados.")
        .arg(QLatin1String(table));
}

QString parentIn(const char* table)
{
    return QStringLiteral("No se puede agregar o cambiar el registro porque se necesita un registro relacionado en "
                          "la tabla '%1'.")
        .arg(QLatin1String(table));
}
const QString kLocked = QStringLiteral("No se pudo actualizar; bloqueado actualmente.");

} // namespace

TEST(DbErrorsTest, MapsSqliteFailuresToJetNumbersAndTexts)
{
    struct Case {
        int code;
        const char* message;
        const char* statement;
        std::int32_t number;
        QString description;
    };
    const std::vector<Case> cases = {
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.A", "INSERT INTO T VALUES (1)", kUnspecified,
         kDuplicate},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: T.ID", "UPDATE T SET ID = 2", kUnspecified,
         kDuplicate},
        {SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", " DELETE FROM P WHERE ID = 1", kUnspecified,
         kRelated},
        {SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", "insert into H values (1)", kUnspecified,
         kMissingParent},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: T.A", "INSERT INTO T (B) VALUES (1)", kUnspecified,
         QStringLiteral("El campo no puede contener un valor nulo porque la propiedad Requerido para este campo está "
                        "establecida a True. Escriba un valor en este campo.")},
        {SQLITE_ERROR, "no such table: main.FACTURAS", "", -2147217865,
         QStringLiteral("El motor de base de datos Microsoft Jet no puede encontrar la tabla o consulta de entrada "
                        "'FACTURAS'.")},
        {SQLITE_ERROR, "no such column: T.X", "", -2147217904,
         QStringLiteral("No se han especificado valores para algunos de los parámetros requeridos.")},
        {SQLITE_ERROR, "near \"FORM\": syntax error", "", -2147217900,
         QStringLiteral("Error de sintaxis en la instrucción SQL.")},
        {SQLITE_ERROR, "incomplete input", "", -2147217900, QStringLiteral("Error de sintaxis en la instrucción SQL.")},
        {SQLITE_ERROR, "no such function: FOO", "", -2147217900,
         QStringLiteral("Función 'FOO' no definida en la expresión.")},
        {SQLITE_ERROR, "table T has 3 columns but 2 values were supplied", "", -2147217900,
         QStringLiteral("El número de valores de la consulta y el número de campos de destino son diferentes.")},
        {SQLITE_BUSY, "database is locked", "", kUnspecified, kLocked},
        {SQLITE_BUSY_SNAPSHOT, "database is locked", "", kUnspecified, kLocked},
        {SQLITE_LOCKED_SHAREDCACHE, "database table is locked", "", kUnspecified, kLocked},
        {SQLITE_ERROR, "Desbordamiento", "", 6, QStringLiteral("Desbordamiento")},
        {SQLITE_ERROR, "División por cero", "", 11, QStringLiteral("División por cero")},
        {SQLITE_ERROR, "No coinciden los tipos", "", 13, QStringLiteral("No coinciden los tipos")},
        {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: A > 0", "INSERT INTO T (A) VALUES (0)", kUnspecified,
         QStringLiteral("Uno o más valores han sido prohibidos por la regla de validación establecida para 'T'. "
                        "Escriba un valor que la expresión de este campo pueda aceptar.")},
        {SQLITE_CONSTRAINT_TRIGGER, "jet:field-too-small", "", kUnspecified, kFieldTooSmall},
        {SQLITE_CONSTRAINT_TRIGGER, "jet:field-too-small:PAGADORES.NOMBRE_PAG", "", kUnspecified,
         QStringLiteral("El campo 'PAGADORES.NOMBRE_PAG' es demasiado pequeño para aceptar la cantidad de datos que "
                        "intentó agregar. Intente insertar o pegar menos datos.")},
        {SQLITE_TOOBIG, "string or blob too big", "", kUnspecified, kFieldTooSmall},
        {SQLITE_FULL, "database or disk is full", "", kUnspecified, kDiskFull},
        {SQLITE_READONLY, "attempt to write a readonly database", "", kUnspecified, kReadOnly},
        {SQLITE_READONLY_DBMOVED, "attempt to write a readonly database", "", kUnspecified, kReadOnly},
        {SQLITE_IOERR_WRITE, "disk I/O error", "", kUnspecified, QStringLiteral("Error de disco o de red.")},
        {SQLITE_NOMEM, "out of memory", "", kUnspecified, QStringLiteral("Se han excedido los recursos del sistema.")},
        {SQLITE_MISMATCH, "datatype mismatch", "", kUnspecified,
         QStringLiteral("No coinciden los tipos de datos en la expresión de criterios.")},
        {SQLITE_INTERRUPT, "interrupted", "", kUnspecified, QStringLiteral("Operación cancelada por el usuario.")},
        {SQLITE_CORRUPT, "database disk image is malformed", "", kUnspecified,
         QStringLiteral("No se puede abrir la base de datos ''. Puede que no sea una base de datos que su aplicación "
                        "reconozca o que el archivo esté dañado.")},
        {SQLITE_NOTADB, "file is not a database", "", kUnspecified,
         QStringLiteral("No se reconoce el formato de la base de datos ''.")},
        {SQLITE_ERROR, "misuse of aggregate: count()", "", -2147217900,
         QStringLiteral("Error de sintaxis en la instrucción SQL.")},
        {SQLITE_CONSTRAINT_TRIGGER, "some other refusal", "", kUnspecified, QStringLiteral("Error no especificado")},
        {SQLITE_RANGE, "column index out of range", "", kUnspecified, QStringLiteral("Error no especificado")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const VbError error =
            sqliteError(c.code, QString::fromUtf8(c.message), QString::fromUtf8(c.statement), nullptr);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(error.source(), QStringLiteral("Microsoft JET Database Engine"));
    }
}

TEST(DbErrorsTest, ForeignKeyRefusalsNameTheSideThatRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::db::SqliteDatabase db;
    db.open(dir.filePath(QStringLiteral("rel.db")), platform::db::OpenMode::Create);
    db.executeScript(QStringLiteral(R"(
        CREATE TABLE PADRE (ID INTEGER PRIMARY KEY);
        CREATE TABLE HIJO (ID INTEGER PRIMARY KEY, PADRE INTEGER REFERENCES PADRE (ID));
        CREATE TABLE MEDIO (ID INTEGER PRIMARY KEY, PADRE INTEGER REFERENCES PADRE (ID));
        CREATE TABLE NIETO (ID INTEGER PRIMARY KEY, MEDIO INTEGER REFERENCES MEDIO (ID));
        INSERT INTO PADRE VALUES (1);
        INSERT INTO HIJO VALUES (10, 1);
        INSERT INTO MEDIO VALUES (5, 1), (7, 1);
        INSERT INTO NIETO VALUES (50, 5);
    )"));
    struct Case {
        const char* sql;
        QString description;
    };
    const std::vector<Case> cases = {
        {"DELETE FROM PADRE WHERE ID = 1", relatedIn("HIJO")},
        {"UPDATE PADRE SET ID = 2 WHERE ID = 1", relatedIn("HIJO")},
        {"INSERT INTO HIJO VALUES (11, 99)", parentIn("PADRE")},
        {"UPDATE HIJO SET PADRE = 99", parentIn("PADRE")},
        // A table with relations of both kinds: the rows decide.
        {"UPDATE MEDIO SET ID = 6 WHERE ID = 5", relatedIn("NIETO")},
        {"UPDATE MEDIO SET PADRE = 98 WHERE ID = 5", parentIn("PADRE")},
        {"DELETE FROM MEDIO", relatedIn("NIETO")},
        // Quoted names and a conflict clause are read.
        {"UPDATE OR ABORT \"MEDIO\" SET PADRE = 97 WHERE ID = 5", parentIn("PADRE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const VbError error = thrownBy([&] { db.execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), c.description);
    }
    // Nothing the judging ran is left behind, inside a transaction or not.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM MEDIO WHERE PADRE = 1")).value(0, 0), platform::Variant(2));
    EXPECT_EQ(db.query(QStringLiteral("PRAGMA defer_foreign_keys")).value(0, 0), platform::Variant(0));
    db.execute(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("INSERT INTO PADRE VALUES (2)"));
    EXPECT_EQ(thrownBy([&] { db.execute(QStringLiteral("DELETE FROM PADRE WHERE ID = 1")); }).description(),
              relatedIn("HIJO"));
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM PADRE")).value(0, 0), platform::Variant(2));
    db.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM PADRE")).value(0, 0), platform::Variant(1));
}

TEST(DbErrorsTest, ABusyDatabaseReportsTheLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ocupada.db"));
    sqlitetest::makeDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER);"));
    platform::db::SqliteDatabase first;
    platform::db::SqliteDatabase second;
    first.open(path);
    second.open(path);
    sqlite3_busy_timeout(second.handle(), 10); // not the usual 5 s wait
    first.execute(QStringLiteral("BEGIN IMMEDIATE"));
    first.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    const VbError error = thrownBy([&] { second.execute(QStringLiteral("INSERT INTO T VALUES (2)")); });
    EXPECT_EQ(error.number(), kUnspecified);
    EXPECT_EQ(error.description(), kLocked);
    EXPECT_EQ(platform::db::databaseFailureOf(error), platform::db::DatabaseFailure::Locked);
    first.execute(QStringLiteral("ROLLBACK"));
}

TEST(DbErrorsTest, AFailedOpenSaysWhatWentWrong)
{
    const QString path = QStringLiteral("/datos/tarvo.mdb");
    struct Case {
        int code;
        QString description;
    };
    const std::vector<Case> cases = {
        {SQLITE_CANTOPEN, QStringLiteral("No se encuentra el archivo '/datos/tarvo.mdb'.")},
        {SQLITE_FULL, kDiskFull},
        {SQLITE_READONLY, kReadOnly},
        {SQLITE_IOERR_READ, QStringLiteral("Error de disco o de red.")},
        // The shared index that could not grow, the disk's fault (a full
        // disk gets SQLITE_FULL from failureCode).
        {SQLITE_IOERR_SHMSIZE, QStringLiteral("Error de disco o de red.")},
        {SQLITE_IOERR_NOMEM, QStringLiteral("Se han excedido los recursos del sistema.")},
        {SQLITE_PERM,
         QStringLiteral("El motor de base de datos Microsoft Jet no puede abrir el archivo '/datos/tarvo.mdb'. Ya está "
                        "abierto en modo exclusivo por otro usuario o necesita permiso para ver sus datos.")},
        {SQLITE_BUSY, kLocked},
        {SQLITE_NOTADB, QStringLiteral("No se reconoce el formato de la base de datos '/datos/tarvo.mdb'.")},
        {SQLITE_CORRUPT,
         QStringLiteral("No se puede abrir la base de datos '/datos/tarvo.mdb'. Puede que no sea una base de datos "
                        "que su aplicación reconozca o que el archivo esté dañado.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const VbError error = platform::db::openError(c.code, path);
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), c.description);
        // Told by the engine's code, not by the text.
        EXPECT_EQ(platform::db::databaseFailureOf(error),
                  c.code == SQLITE_BUSY        ? platform::db::DatabaseFailure::Locked
                  : c.code == SQLITE_READONLY ? platform::db::DatabaseFailure::ReadOnly
                  : c.code == SQLITE_FULL ? platform::db::DatabaseFailure::DiskFull
                  : c.code == SQLITE_IOERR_READ || c.code == SQLITE_IOERR_SHMSIZE
                      ? platform::db::DatabaseFailure::DiskError
                                                : platform::db::DatabaseFailure::None);
        EXPECT_EQ(platform::db::databaseFailureOf(VbError(error.number(), error.description())),
                  platform::db::DatabaseFailure::None);
    }
}

TEST(DbErrorsTest, FileFailuresOfAStatementAreJetErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("archivo.db"));
    QString script = QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT);");
    for (int i = 0; i < 200; ++i)
        script += QStringLiteral("INSERT INTO T VALUES (%1, printf('%.200c', 'x'));").arg(i);
    sqlitetest::makeDatabase(path, script);

    // A full disk: no page may be added.
    {
        platform::db::SqliteDatabase db;
        db.open(path);
        const int pages = db.query(QStringLiteral("PRAGMA page_count")).value(0, 0).longValue();
        db.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        const VbError error = thrownBy([&] {
            db.execute(QStringLiteral("INSERT INTO T SELECT A + 1000, B FROM T"));
        });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), kDiskFull);
        EXPECT_EQ(platform::db::databaseFailureOf(error), platform::db::DatabaseFailure::DiskFull);
    }
    // A file opened read-only (file permissions do not bind the superuser).
    {
        platform::db::SqliteDatabase db;
        db.open(path, platform::db::OpenMode::ReadOnly);
        const VbError error = thrownBy([&] { db.execute(QStringLiteral("DELETE FROM T")); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), kReadOnly);
        EXPECT_EQ(platform::db::databaseFailureOf(error), platform::db::DatabaseFailure::ReadOnly);
    }
    // A damaged page behind a sound header.
    {
        platform::db::SqliteDatabase db;
        db.open(path);
        db.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        const int pageSize = db.query(QStringLiteral("PRAGMA page_size")).value(0, 0).longValue();
        db.close();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(pageSize + 8));
        file.write(QByteArray(pageSize - 16, '\xA5'));
        file.close();
        db.open(path);
        const VbError error = thrownBy([&] { db.query(QStringLiteral("SELECT sum(A) FROM T")); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(),
                  QStringLiteral("No se puede abrir la base de datos '%1'. Puede que no sea una base de datos que su "
                                 "aplicación reconozca o que el archivo esté dañado.")
                      .arg(path));
    }
}
