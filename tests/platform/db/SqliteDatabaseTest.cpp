/*
 * Tests SqliteDatabase against real files in a temporary directory. The fixture creates a new file
 * with a TIPOS table that has one column for each declared type, and each test runs statements
 * through query, execute or executeScript. It then compares the Variants, column descriptions,
 * change counts and VbError numbers and descriptions that come back. Second connections on the
 * same file check the setup each connection gets, what reads can see and read-only opening, and
 * the static statementsOf is checked for how it splits a script.
 */
#include "platform/db/SqliteDatabase.h"

#include "platform/db/DbErrors.h"
#include "tests/platform/db/SqliteTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using platform::DateValue;
using platform::Variant;
using platform::VarType;
using platform::VbError;
using platform::db::ColumnKind;
using platform::db::OpenMode;
using platform::db::ResultTable;
using platform::db::SqliteDatabase;
using sqlitetest::thrownBy;

namespace {

// The number the tests expect for failures that have no more specific number: unreadable files, a
// missing required value and a write through a read-only opening.
constexpr std::int32_t kUnspecified = -2147467259;

class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("prueba.db"));
        db.open(path, OpenMode::Create);
        // Only NOMBRE is NOT NULL, which is why an insert that leaves it out fails with the
        // required-value message in StatementErrors; ID is the AUTOINCREMENT key.
        db.executeScript(QStringLiteral(R"(
            CREATE TABLE TIPOS (
                ID INTEGER PRIMARY KEY AUTOINCREMENT,
                NOMBRE VARCHAR(9) COLLATE JETTEXT NOT NULL,
                NOTAS TEXT,
                ACTIVO BOOLEAN,
                NIVEL TINYINT,
                CANTIDAD SMALLINT,
                CODIGO INTEGER,
                PRECIO REAL,
                FECHA DATETIME,
                FOTO BLOB);
        )"));
    }

    // Expects exactly one row and one column and records a test failure otherwise; in that case it
    // returns an empty Variant rather than reading a cell that is not there.
    Variant single(const QString& sql, const std::vector<Variant>& params = {})
    {
        const ResultTable t = db.query(sql, params);
        EXPECT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.columnCount(), 1);
        return t.rowCount() == 1 && t.columnCount() == 1 ? t.value(0, 0) : Variant();
    }

    QTemporaryDir dir;
    QString path;
    SqliteDatabase db;
};

} // namespace

TEST_F(SqliteDatabaseTest, EveryConnectionIsSetUpTheSameWay)
{
    SqliteDatabase other;
    other.open(path);
    for (SqliteDatabase* d : {&db, &other}) {
        SCOPED_TRACE(d == &db ? "created" : "opened");
        EXPECT_EQ(d->query(QStringLiteral("PRAGMA foreign_keys")).value(0, 0), Variant(1));
        EXPECT_EQ(d->query(QStringLiteral("PRAGMA journal_mode")).value(0, 0), Variant("wal"));
        EXPECT_EQ(d->query(QStringLiteral("PRAGMA synchronous")).value(0, 0), Variant(1)); // NORMAL
        EXPECT_EQ(d->query(QStringLiteral("PRAGMA busy_timeout")).value(0, 0), Variant(5000));
        // The Jet collation and functions are there.
        const ResultTable t = d->query(QStringLiteral("SELECT 'ÑU' = 'ñu' COLLATE JETTEXT, jet_concat(NULL, 'a')"));
        EXPECT_EQ(t.value(0, 0), Variant(1));
        EXPECT_EQ(t.value(0, 1), Variant("a"));
    }
}

TEST(SqliteDatabaseOpenTest, RefusesWhatIsNoDatabaseAndCreatesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("falta.db"));
    const QString empty = dir.filePath(QStringLiteral("vacio.db"));
    const QString text = dir.filePath(QStringLiteral("texto.db"));
    // Creates a zero-length file.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Fills the file with 4096 'x' bytes, so it exists and is not empty but has no database
        // header.
        file.write(QByteArray(4096, 'x'));
    }
    struct Case {
        QString path;
        QString description;
    };
    // A directory gets the same "not found" message as a missing path, while an existing file that
    // is empty or not a database gets the "format not recognised" message.
    const std::vector<Case> cases = {
        {missing, QStringLiteral("No se encuentra el archivo '%1'.").arg(missing)},
        {dir.path(), QStringLiteral("No se encuentra el archivo '%1'.").arg(dir.path())},
        {empty, QStringLiteral("No se reconoce el formato de la base de datos '%1'.").arg(empty)},
        {text, QStringLiteral("No se reconoce el formato de la base de datos '%1'.").arg(text)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SqliteDatabase db;
        const VbError error = thrownBy([&] { db.open(c.path); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(error.source(), QStringLiteral("Microsoft JET Database Engine"));
        EXPECT_FALSE(db.isOpen());
    }
    // A refused open leaves nothing behind: no file and no -wal file for the missing path, and the
    // empty file is still zero bytes.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(missing + QStringLiteral("-wal")));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(SqliteDatabaseTest, ReadsEachDeclaredTypeAsItsRunTimeType)
{
    // ACTIVO is stored as -1, NIVEL as 200 and CANTIDAD as the smallest 16-bit value; the second
    // row stores values that do not match the declared types.
    db.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE, NOTAS, ACTIVO, NIVEL, CANTIDAD, CODIGO, PRECIO, FECHA, FOTO) "
                              "VALUES ('Año', 'largo', -1, 200, -32768, 70000, 2.5, '2012-03-05', x'0102')"));
    db.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE, ACTIVO, CANTIDAD, CODIGO, PRECIO, FECHA) "
                              "VALUES ('dos', 0, 70000, 'x1', 'caro', '2012-03-05 17:30:09')"));
    db.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE, ACTIVO, FECHA) VALUES ('tres', 1, '05/03/2012')"));
    const ResultTable t = db.query(QStringLiteral("SELECT * FROM TIPOS ORDER BY ID"));
    ASSERT_EQ(t.rowCount(), 3);

    struct Case {
        int row;
        const char* column;
        Variant expected;
    };
    // An ISO date alone reads as a date at midnight and one with a time keeps its seconds. A BLOB
    // reads as a QByteArray, and columns left out of the insert read as null.
    const std::vector<Case> cases = {
        {0, "ID", Variant(1)},
        {0, "NOMBRE", Variant("Año")},
        {0, "NOTAS", Variant("largo")},
        {0, "ACTIVO", Variant(true)},
        {0, "NIVEL", Variant(std::int16_t(200))},
        {0, "CANTIDAD", Variant(std::int16_t(-32768))},
        {0, "CODIGO", Variant(70000)},
        {0, "PRECIO", Variant(2.5)},
        {0, "FECHA", Variant(DateValue(QDate(2012, 3, 5)))},
        {0, "FOTO", Variant(QByteArray("\x01\x02", 2))},
        {1, "NOTAS", Variant::null()},
        {1, "ACTIVO", Variant(false)},
        {1, "CANTIDAD", Variant(70000)},  // does not fit 16 bits: not cut
        {1, "CODIGO", Variant("x1")},     // text in a numeric column reads as stored
        {1, "PRECIO", Variant("caro")},
        {1, "FECHA", Variant(DateValue(QDate(2012, 3, 5), QTime(17, 30, 9)))},
        {1, "FOTO", Variant::null()},
        {2, "ACTIVO", Variant(true)},     // any non-zero is true
        {2, "FECHA", Variant("05/03/2012")}, // not an ISO date: stays text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " row " + std::to_string(c.row));
        const int col = t.columnIndex(QString::fromLatin1(c.column));
        ASSERT_GE(col, 0);
        EXPECT_EQ(t.value(c.row, col), c.expected);
    }
}

TEST_F(SqliteDatabaseTest, ReadsExpressionsByWhatTheyHold)
{
    db.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE, CODIGO, FECHA) VALUES ('a', 5, '2012-03-05')"));
    // These are expressions, not table columns, so no declared type applies and each value is
    // typed by what it holds.
    const ResultTable t = db.query(QStringLiteral(
        "SELECT COUNT(*), 5000000000, 2.5 * 2, 'x' || NOMBRE, x'00', NULL, MAX(CODIGO) FROM TIPOS"));
    ASSERT_EQ(t.rowCount(), 1);
    // 5000000000 does not fit 32 bits and comes back as a double, 2.5 * 2 as the double 5.0, while
    // COUNT(*) and MAX(CODIGO) come back as 32-bit integers.
    const std::vector<Variant> expected = {Variant(1),    Variant(5000000000.0),        Variant(5.0),
                                           Variant("xa"), Variant(QByteArray(1, '\0')), Variant::null(),
                                           Variant(5)};
    ASSERT_EQ(t.columnCount(), static_cast<int>(expected.size()));
    for (int c = 0; c < t.columnCount(); ++c) {
        SCOPED_TRACE(t.column(c).name.toStdString());
        // Expression columns carry ColumnKind::Unknown.
        EXPECT_EQ(t.column(c).kind, ColumnKind::Unknown);
        EXPECT_EQ(t.value(0, c), expected[static_cast<size_t>(c)]);
    }
}

TEST_F(SqliteDatabaseTest, BindsEachValueTypeAndQuotesNeverBreakAStatement)
{
    const QString insert = QStringLiteral(
        "INSERT INTO TIPOS (NOMBRE, NOTAS, ACTIVO, CANTIDAD, CODIGO, PRECIO, FECHA, FOTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The text holds a single quote, a double quote, a semicolon and a comment marker; because it
    // is bound as a parameter it is stored as is, and the table still exists for the count at 742.
    const QString tricky = QStringLiteral("O'Brien\"; DROP TABLE TIPOS; --");
    // execute returns the number of rows changed, 1 for each insert.
    EXPECT_EQ(db.execute(insert, {Variant("d'Ors"), Variant(tricky), Variant(true), Variant(std::int16_t(7)),
                                  Variant(70000), Variant(1.25), Variant(DateValue(QDate(2012, 12, 25), QTime(8, 5))),
                                  Variant(QByteArray("\xff\x00", 2))}),
              1);
    // An empty Variant and Variant::null() both bind as NULL, and so does the error value given
    // for CODIGO, as typeof(CODIGO) gives "null" on the second row.
    EXPECT_EQ(db.execute(insert, {Variant("vacío"), Variant(), Variant(false), Variant::null(), Variant::error(2042),
                                  Variant(0.0), Variant(DateValue(QDate(2012, 3, 5))), Variant()}),
              1);

    // Stored as the storage conventions say.
    const ResultTable raw = db.query(QStringLiteral(
        "SELECT ACTIVO, typeof(ACTIVO), FECHA, typeof(FECHA), NOTAS, typeof(CODIGO) FROM TIPOS ORDER BY ID"));
    ASSERT_EQ(raw.rowCount(), 2);
    EXPECT_EQ(raw.value(0, 0), Variant(true));
    EXPECT_EQ(raw.value(0, 1), Variant("integer"));
    // True is stored as the integer -1, so a condition on -1 finds it.
    EXPECT_EQ(single(QStringLiteral("SELECT ACTIVO FROM TIPOS WHERE ACTIVO = -1")), Variant(true));
    EXPECT_EQ(raw.value(0, 3), Variant("text"));
    // Dates are stored as ISO text: a date with a time gives "YYYY-MM-DD HH:MM:SS" with seconds,
    // and a date with no time gives the date alone.
    EXPECT_EQ(single(QStringLiteral("SELECT FECHA || '' FROM TIPOS WHERE ID = 1")), Variant("2012-12-25 08:05:00"));
    EXPECT_EQ(single(QStringLiteral("SELECT FECHA || '' FROM TIPOS WHERE ID = 2")), Variant("2012-03-05"));
    EXPECT_EQ(raw.value(0, 4), Variant(tricky));
    EXPECT_EQ(raw.value(1, 4), Variant::null());
    EXPECT_EQ(raw.value(1, 5), Variant("null"));

    // A bound value in a condition is a value, quotes and all.
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE NOMBRE = ?"), {Variant("D'ORS")}), Variant(1));
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE NOTAS = ?1"), {Variant(tricky)}), Variant(1));
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM TIPOS")), Variant(2));
}

TEST_F(SqliteDatabaseTest, DescribesColumns)
{
    db.executeScript(QStringLiteral(R"(
        CREATE TABLE LINEAS (COD VARCHAR(5) NOT NULL, NUM SMALLINT NOT NULL, IMPORTE REAL,
                             PRIMARY KEY (COD, NUM));
        CREATE VIEW VISTA AS SELECT L.COD, L.IMPORTE * 2 AS DOBLE FROM LINEAS AS L;
    )"));
    // Two tables under aliases and one computed column, so every field of the description can be
    // checked against a known origin.
    const ResultTable t = db.query(QStringLiteral(
        "SELECT T.ID, T.NOMBRE, T.NOTAS, L.NUM, L.IMPORTE, T.CODIGO + 1 AS MAS FROM TIPOS T, LINEAS L"));
    struct Case {
        QString name;
        ColumnKind kind;
        int size;
        QString table;
        QString column;
        bool primaryKey;
        bool notNull;
        bool autoIncrement;
    };
    // The AUTOINCREMENT INTEGER key is Long, 4 bytes, a primary key and not NOT NULL. VARCHAR(9)
    // gives Text of size 9, and TEXT gives Memo with a fixed size of 536870910. Each column of the
    // composite key counts as primary key, and the expression has no kind, size or origin.
    const std::vector<Case> cases = {
        {QStringLiteral("ID"), ColumnKind::Long, 4, QStringLiteral("TIPOS"), QStringLiteral("ID"), true, false, true},
        {QStringLiteral("NOMBRE"), ColumnKind::Text, 9, QStringLiteral("TIPOS"), QStringLiteral("NOMBRE"), false,
         true, false},
        {QStringLiteral("NOTAS"), ColumnKind::Memo, 536870910, QStringLiteral("TIPOS"), QStringLiteral("NOTAS"),
         false, false, false},
        {QStringLiteral("NUM"), ColumnKind::Integer, 2, QStringLiteral("LINEAS"), QStringLiteral("NUM"), true, true,
         false},
        {QStringLiteral("IMPORTE"), ColumnKind::Double, 8, QStringLiteral("LINEAS"), QStringLiteral("IMPORTE"), false,
         false, false},
        {QStringLiteral("MAS"), ColumnKind::Unknown, 0, QString(), QString(), false, false, false},
    };
    ASSERT_EQ(t.columnCount(), static_cast<int>(cases.size()));
    for (int i = 0; i < t.columnCount(); ++i) {
        const auto& c = cases[static_cast<size_t>(i)];
        const auto& info = t.column(i);
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.definedSize, c.size);
        EXPECT_EQ(info.baseTable, c.table);
        EXPECT_EQ(info.baseColumn, c.column);
        EXPECT_EQ(info.primaryKey, c.primaryKey);
        EXPECT_EQ(info.notNull, c.notNull);
        EXPECT_EQ(info.autoIncrement, c.autoIncrement);
    }

    // A view's plain column leads back to its table; a computed one to none.
    const ResultTable v = db.query(QStringLiteral("SELECT * FROM VISTA"));
    // Through the view, COD keeps its table and its kind, while the doubled amount has no base
    // table.
    EXPECT_EQ(v.column(0).baseTable, QStringLiteral("LINEAS"));
    EXPECT_EQ(v.column(0).kind, ColumnKind::Text);
    EXPECT_EQ(v.column(1).baseTable, QString());
}

TEST_F(SqliteDatabaseTest, DuplicateColumnNamesAreQualifiedByTheirTable)
{
    db.executeScript(QStringLiteral(R"(
        CREATE TABLE OTRA (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20));
        INSERT INTO OTRA VALUES (7, 'otra');
        INSERT INTO TIPOS (ID, NOMBRE) VALUES (7, 'tipo');
    )"));
    const ResultTable t = db.query(QStringLiteral(
        "SELECT TIPOS.NOMBRE, otra.nombre, TIPOS.ID, 1 AS X, 2 AS x FROM TIPOS INNER JOIN OTRA ON TIPOS.ID = OTRA.ID"));
    ASSERT_EQ(t.columnCount(), 5);
    // NOMBRE appears twice, so both are named TABLE.COLUMN, spelt as the tables declare them even
    // though the query wrote "otra.nombre"; ID appears once and keeps its bare name.
    EXPECT_EQ(t.column(0).name, QStringLiteral("TIPOS.NOMBRE"));
    EXPECT_EQ(t.column(1).name, QStringLiteral("OTRA.NOMBRE")); // the declared name
    EXPECT_EQ(t.column(2).name, QStringLiteral("ID"));
    // Lookups ignore case, and the bare NOMBRE matches neither qualified name, so it returns -1.
    EXPECT_EQ(t.columnIndex(QStringLiteral("tipos.nombre")), 0);
    EXPECT_EQ(t.columnIndex(QStringLiteral("Otra.Nombre")), 1);
    EXPECT_EQ(t.columnIndex(QStringLiteral("NOMBRE")), -1);
    EXPECT_EQ(t.columnIndex(QStringLiteral("id")), 2);
    EXPECT_EQ(t.value(0, t.columnIndex(QStringLiteral("OTRA.NOMBRE"))), Variant("otra"));
    // Expressions have no table to tell them apart: the first one answers.
    EXPECT_EQ(t.columnIndex(QStringLiteral("X")), 3);
}

TEST_F(SqliteDatabaseTest, ReportsRowsChangedOnlyByTheStatementThatChangedThem)
{
    db.executeScript(QStringLiteral("INSERT INTO TIPOS (NOMBRE) VALUES ('a'), ('b'), ('c');"));
    // The count covers only the statement just run: a SELECT, a CREATE and a DELETE that matches
    // nothing report 0, not what the previous UPDATE changed.
    EXPECT_EQ(db.execute(QStringLiteral("UPDATE TIPOS SET NOTAS = 'n'")), 3);
    EXPECT_EQ(db.execute(QStringLiteral("SELECT * FROM TIPOS")), 0);
    EXPECT_EQ(db.execute(QStringLiteral("CREATE TABLE NUEVA (A INTEGER)")), 0);
    EXPECT_EQ(db.execute(QStringLiteral("DELETE FROM TIPOS WHERE NOMBRE = 'zz'")), 0);
    EXPECT_EQ(db.execute(QStringLiteral("DELETE FROM TIPOS WHERE NOMBRE <> 'a'")), 2);
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE) VALUES ('d')")), 1);
    // Rows 'a' to 'c' took IDs 1 to 3; with AUTOINCREMENT the deleted IDs are not reused, so 'd'
    // gets 4.
    EXPECT_EQ(db.lastInsertRowId(), 4);
}

TEST_F(SqliteDatabaseTest, ReusesPreparedStatementsWithinABound)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE CODIGO = ?");
    // Emptying the cache first makes the count at 838 depend only on this loop.
    db.clearStatementCache();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(single(sql, {Variant(i)}), Variant(0));
    // The same SQL text with different bound values shares one cached statement.
    EXPECT_EQ(db.cachedStatementCount(), 1);

    // Ten more distinct texts than the cache holds leave it exactly full, not larger.
    for (int i = 0; i < static_cast<int>(SqliteDatabase::kStatementCacheSize) + 10; ++i)
        db.query(QStringLiteral("SELECT %1").arg(i));
    EXPECT_EQ(db.cachedStatementCount(), static_cast<int>(SqliteDatabase::kStatementCacheSize));

    // A statement cached before the schema changed sees the new schema.
    const QString all = QStringLiteral("SELECT * FROM TIPOS");
    const int before = db.query(all).columnCount();
    db.execute(QStringLiteral("ALTER TABLE TIPOS ADD COLUMN EXTRA VARCHAR(3)"));
    const ResultTable after = db.query(all);
    // The same text run after ALTER TABLE returns the added column, typed Text from its VARCHAR(3)
    // declaration.
    EXPECT_EQ(after.columnCount(), before + 1);
    EXPECT_EQ(after.column(before).name, QStringLiteral("EXTRA"));
    EXPECT_EQ(after.column(before).kind, ColumnKind::Text);

    // A failure leaves the cached statement ready for the next run.
    const QString insert = QStringLiteral("INSERT INTO TIPOS (ID, NOMBRE) VALUES (?, ?)");
    db.execute(insert, {Variant(50), Variant("a")});
    // The second insert breaks the key 50 and throws; the cached statement is reset, so the same
    // insert with 51 then succeeds.
    EXPECT_THROW(db.execute(insert, {Variant(50), Variant("b")}), VbError);
    EXPECT_EQ(db.execute(insert, {Variant(51), Variant("b")}), 1);
}

TEST_F(SqliteDatabaseTest, StatementErrors)
{
    struct Case {
        const char* name;
        QString sql;
        std::vector<Variant> params;
        std::int32_t number;
        QString description;
    };
    // An unknown column gets the same number and message as missing parameters; a failing function
    // passes on its own number and description.
    const std::vector<Case> cases = {
        {"too few values", QStringLiteral("SELECT * FROM TIPOS WHERE ID = ? AND NOMBRE = ?"), {Variant(1)},
         -2147217904, QStringLiteral("No se han especificado valores para algunos de los parámetros requeridos.")},
        {"unknown table", QStringLiteral("SELECT * FROM NADA"), {}, -2147217865,
         QStringLiteral("El motor de base de datos Microsoft Jet no puede encontrar la tabla o consulta de entrada "
                        "'NADA'.")},
        {"unknown column", QStringLiteral("SELECT NADA FROM TIPOS"), {}, -2147217904,
         QStringLiteral("No se han especificado valores para algunos de los parámetros requeridos.")},
        {"syntax", QStringLiteral("SELEC * FROM TIPOS"), {}, -2147217900,
         QStringLiteral("Error de sintaxis en la instrucción SQL.")},
        {"two statements", QStringLiteral("SELECT 1; SELECT 2"), {}, -2147217900,
         QStringLiteral("Se encontraron caracteres después del final de la instrucción SQL.")},
        {"function error", QStringLiteral("SELECT jet_div(1, 0)"), {}, 11, QStringLiteral("División por cero")},
        {"required value", QStringLiteral("INSERT INTO TIPOS (NOTAS) VALUES ('x')"), {}, kUnspecified,
         QStringLiteral("El campo no puede contener un valor nulo porque la propiedad Requerido para este campo está "
                        "establecida a True. Escriba un valor en este campo.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VbError error = thrownBy([&] { db.query(c.sql, c.params); });
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description(), c.description);
    }
    // A trailing ";" and blanks are no second statement; a blank text runs nothing.
    EXPECT_EQ(single(QStringLiteral("SELECT 1; \n")), Variant(1));
    // Text made only of blanks and a comment runs nothing and reports 0, and a null QString gives
    // a result with no columns.
    EXPECT_EQ(db.execute(QStringLiteral("  -- nada\n")), 0);
    EXPECT_EQ(db.query(QString()).columnCount(), 0);
}

TEST_F(SqliteDatabaseTest, ScriptsRunEveryStatementAndStopAtTheFirstFailure)
{
    // Neither the semicolon inside 'a;b' nor the comments split a statement, so exactly two rows
    // are inserted.
    db.executeScript(QStringLiteral("-- datos\nINSERT INTO TIPOS (NOMBRE) VALUES ('a;b');\n/* dos */ INSERT INTO "
                                    "TIPOS (NOMBRE) VALUES ('c');"));
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM TIPOS")), Variant(2));
    const VbError error = thrownBy([&] {
        db.executeScript(QStringLiteral("INSERT INTO TIPOS (NOMBRE) VALUES ('d'); INSERT INTO NADA VALUES (1); "
                                        "INSERT INTO TIPOS (NOMBRE) VALUES ('e');"));
    });
    EXPECT_EQ(error.number(), -2147217865);
    // The script stops at the failing insert: 'd' before it stays written and 'e' after it never
    // runs, so the count is 3.
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM TIPOS")), Variant(3));
}

TEST_F(SqliteDatabaseTest, NoReadSnapshotOutlivesAQuery)
{
    SqliteDatabase other;
    other.open(path);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM TIPOS");
    EXPECT_EQ(single(count), Variant(0));
    // Each query sees rows committed by another connection after the previous query, and no
    // transaction is left open between queries.
    other.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE) VALUES ('otra')"));
    EXPECT_EQ(single(count), Variant(1));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(SqliteDatabaseTest, ReadOnlyOpening)
{
    db.execute(QStringLiteral("INSERT INTO TIPOS (NOMBRE) VALUES ('a')"));
    SqliteDatabase reader;
    // OpenMode::ReadOnly allows queries, but a DELETE fails with kUnspecified and the read-only
    // message.
    reader.open(path, OpenMode::ReadOnly);
    EXPECT_EQ(reader.query(QStringLiteral("SELECT NOMBRE FROM TIPOS")).value(0, 0), Variant("a"));
    const VbError error = thrownBy([&] { reader.execute(QStringLiteral("DELETE FROM TIPOS")); });
    EXPECT_EQ(error.number(), kUnspecified);
    EXPECT_EQ(error.description(), QStringLiteral("No se puede actualizar. Base de datos u objeto de sólo lectura."));
}

TEST(SqliteDatabaseClosedTest, UseWhileClosedIsAnError)
{
    SqliteDatabase db;
    // On a database never opened, query and execute both fail with 3704, and inTransaction reports
    // false rather than failing.
    EXPECT_EQ(thrownBy([&] { db.query(QStringLiteral("SELECT 1")); }).number(), 3704);
    EXPECT_EQ(thrownBy([&] { db.execute(QStringLiteral("SELECT 1")); }).number(), 3704);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(SqliteDatabaseTest, AScriptsStatementsReadAsSqliteKeepsThem)
{
    const QString script = QStringLiteral(
        "-- Views.\n"
        "\n"
        "CREATE VIEW A AS\n"
        "SELECT 1 AS X, ';' AS Y -- a comment; inside\n"
        "FROM T;\n"
        "-- ---\n"
        "CREATE VIEW B AS SELECT 2;\n"
        "   INSERT INTO T VALUES (3)  ;  \n");
    // Comments and blank lines before or between statements are dropped, and each trailing ";" and
    // its blanks are cut. A comment inside a statement stays, and a ';' in quotes or in a line
    // comment does not split it.
    EXPECT_EQ(SqliteDatabase::statementsOf(script),
              QStringList({"CREATE VIEW A AS\nSELECT 1 AS X, ';' AS Y -- a comment; inside\nFROM T",
                           "CREATE VIEW B AS SELECT 2", "INSERT INTO T VALUES (3)"}));
    // The text SQLite keeps for a view is the statement as read.
    db.executeScript(QStringLiteral("CREATE TABLE T (N INTEGER);") + script);
    EXPECT_EQ(db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'A'")).value(0, 0).stringValue(),
              SqliteDatabase::statementsOf(script).first());
}
