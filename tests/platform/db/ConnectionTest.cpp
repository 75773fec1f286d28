#include "platform/db/Connection.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Recordset.h"

#include "tests/platform/db/SqliteTestSupport.h"
#include "tests/support/ComoEmpleado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

using platform::DateValue;
using platform::Variant;
using platform::VbError;
using platform::db::Connection;
using platform::db::ResultTable;
using platform::db::TransactionGuard;
using sqlitetest::programConnectionString;
using sqlitetest::thrownBy;

namespace {

constexpr std::int32_t kUnspecified = -2147467259;
constexpr std::int32_t kInvalidPassword = -2147217843;
const QString kPassword = QStringLiteral("Xk7-pQ2-m9Z");
const QString kJetSource = QStringLiteral("Microsoft JET Database Engine");
const QString kDuplicate = QStringLiteral(
    "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían valores duplicados en el "
    "índice, clave principal o relación. Cambie los datos en el campo o los campos que contienen datos duplicados, "
    "quite el índice o vuelva a definirlo para permitir entradas duplicadas e inténtelo de nuevo.");

const QString kSchema = QStringLiteral(R"(
    CREATE TABLE CLIENTES (
        COD VARCHAR(5) COLLATE JETTEXT PRIMARY KEY,
        NOMBRE VARCHAR(40) COLLATE JETTEXT,
        ALTA DATETIME,
        ACTIVO BOOLEAN NOT NULL DEFAULT 0);
    CREATE TABLE FACTURAS (
        NUM INTEGER PRIMARY KEY,
        COD VARCHAR(5) COLLATE JETTEXT NOT NULL REFERENCES CLIENTES (COD),
        IMPORTE REAL);
    INSERT INTO CLIENTES VALUES ('00001', 'GARCIA', '2012-03-05', -1);
    INSERT INTO CLIENTES VALUES ('00002', 'PEÑA', '2012-03-05 17:30:00', 0);
    INSERT INTO CLIENTES VALUES ('00003', 'LOPEZ', NULL, 0);
    INSERT INTO FACTURAS VALUES (1, '00001', 10.5);
    INSERT INTO FACTURAS VALUES (2, '00001', 20);
)");

class ConnectionTest : public ::testing::Test {
protected:
    // One protected database made for the suite and copied for each test:
    // the copies share its password hash, so it is verified once.
    static void SetUpTestSuite()
    {
        templateDir = new QTemporaryDir;
        ASSERT_TRUE(templateDir->isValid());
        sqlitetest::makeDatabase(templatePath(), kSchema, kPassword);
    }
    static void TearDownTestSuite()
    {
        delete templateDir;
        templateDir = nullptr;
    }
    static QString templatePath() { return templateDir->filePath(QStringLiteral("plantilla.db")); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("datos.db"));
        ASSERT_TRUE(QFile::copy(templatePath(), path));
        connectionString = programConnectionString(path, kPassword);
    }

    // Opens a new connection on the test database.
    std::unique_ptr<Connection> open()
    {
        auto cn = std::make_unique<Connection>();
        cn->Open(connectionString);
        return cn;
    }

    static Variant single(Connection& cn, const QString& jetSql)
    {
        const ResultTable t = cn.query(jetSql);
        EXPECT_EQ(t.rowCount(), 1);
        return t.rowCount() == 1 ? t.value(0, 0) : Variant();
    }

    static Variant count(Connection& cn, const QString& table)
    {
        return single(cn, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }

    static inline QTemporaryDir* templateDir = nullptr;
    QTemporaryDir dir;
    QString path;
    QString connectionString;
};

} // namespace

TEST_F(ConnectionTest, OpensAndClosesWithTheProgramsConnectionString)
{
    Connection cn;
    EXPECT_EQ(cn.State(), 0);
    cn.setConnectionString(connectionString);
    cn.Open(QString(), QString(), QString(), -1); // as the program opens it: string set before
    EXPECT_EQ(cn.State(), 1);
    EXPECT_EQ(cn.ConnectionString(), connectionString);
    EXPECT_EQ(count(cn, QStringLiteral("CLIENTES")), Variant(3));

    // Misuse of the object is ADO's own error and leaves Errors alone.
    EXPECT_EQ(thrownBy([&] { cn.Open(); }).number(), 3705);
    EXPECT_EQ(thrownBy([&] { cn.setConnectionString(QString()); }).number(), 3705);
    cn.Close();
    EXPECT_EQ(cn.State(), 0);
    EXPECT_EQ(thrownBy([&] { cn.Close(); }).number(), 3704);
    EXPECT_EQ(thrownBy([&] { cn.query(QStringLiteral("SELECT * FROM CLIENTES")); }).number(), 3704);
    EXPECT_EQ(thrownBy([&] { cn.BeginTrans(); }).number(), 3704);
    EXPECT_EQ(cn.Errors().Count(), 0);

    cn.Open(); // the string it holds
    EXPECT_EQ(cn.State(), 1);
}

TEST_F(ConnectionTest, AReadModeOpensForReadingOnly)
{
    QString readOnly = connectionString;
    readOnly.replace(QStringLiteral("Mode=ReadWrite|Share Deny None"), QStringLiteral("Mode=Read|Share Deny None"));
    Connection cn;
    cn.Open(readOnly);
    EXPECT_TRUE(cn.database().isReadOnly());
    EXPECT_EQ(count(cn, QStringLiteral("CLIENTES")), Variant(3));
    const VbError error = thrownBy([&] { cn.executeAction(QStringLiteral("DELETE FROM FACTURAS")); });
    EXPECT_EQ(error.number(), kUnspecified);
    EXPECT_EQ(error.description(), QStringLiteral("No se puede actualizar. Base de datos u objeto de sólo lectura."));

    // A connection that writes, until it is kept to queries.
    Connection writer;
    writer.Open(connectionString);
    EXPECT_FALSE(writer.database().isReadOnly());
    writer.database().execute(QStringLiteral("PRAGMA query_only = 1"));
    EXPECT_TRUE(writer.database().isReadOnly());
}

TEST_F(ConnectionTest, TheDatabasePasswordDecidesWhetherItOpens)
{
    const QString unprotected = dir.filePath(QStringLiteral("libre.db"));
    sqlitetest::makeDatabase(unprotected, kSchema);
    struct Case {
        const char* name;
        QString connectionString;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"right password", connectionString, true},
        {"wrong password", programConnectionString(path, QStringLiteral("xk7-pq2-m9z")), false},
        {"no password", programConnectionString(path, QString()), false},
        {"password as its own key",
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=%2")
             .arg(path, kPassword),
         true},
        {"no password table: any password", programConnectionString(unprotected, QStringLiteral("lo que sea")), true},
        {"no password table: no password", QStringLiteral("Data Source=") + unprotected, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection cn;
        if (c.opens) {
            EXPECT_NO_THROW(cn.Open(c.connectionString));
            EXPECT_EQ(cn.State(), 1);
            EXPECT_EQ(cn.Errors().Count(), 0);
            continue;
        }
        const VbError error = thrownBy([&] { cn.Open(c.connectionString); });
        EXPECT_EQ(error.number(), kInvalidPassword);
        EXPECT_EQ(error.description(), QStringLiteral("No es una contraseña válida."));
        EXPECT_EQ(cn.State(), 0);
        ASSERT_EQ(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).number, kInvalidPassword);
        EXPECT_EQ(cn.Errors().Item(0).source, kJetSource);
    }
}

TEST_F(ConnectionTest, AFileThatIsNoDatabaseIsNeverCreatedNorOpened)
{
    const QString missing = dir.filePath(QStringLiteral("otra/falta.mdb"));
    const QString windowsStyle = QDir::toNativeSeparators(dir.path()).replace(QLatin1Char('/'), QLatin1Char('\\'))
        + QStringLiteral("\\falta.mdb");
    const QString notDatabase = dir.filePath(QStringLiteral("texto.mdb"));
    {
        QFile file(notDatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("esto no es una base de datos, pero ocupa algo de sitio en el disco");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    struct Case {
        QString connectionString;
        QString description;
    };
    const std::vector<Case> cases = {
        {programConnectionString(missing, kPassword), QStringLiteral("No se encuentra el archivo '%1'.").arg(missing)},
        {programConnectionString(windowsStyle, kPassword),
         QStringLiteral("No se encuentra el archivo '%1'.").arg(dir.filePath(QStringLiteral("falta.mdb")))},
        {programConnectionString(notDatabase, kPassword),
         QStringLiteral("No se reconoce el formato de la base de datos '%1'.").arg(notDatabase)},
        {QStringLiteral("Provider=MSDataShape.1"), QStringLiteral("No se encuentra el archivo ''.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connectionString.toStdString());
        Connection cn;
        const VbError error = thrownBy([&] { cn.Open(c.connectionString); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(cn.State(), 0);
        EXPECT_EQ(cn.Errors().Count(), 1);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(ConnectionTest, ForeignKeysAreEnforcedOnEveryConnection)
{
    auto first = open();
    auto second = open();
    for (Connection* cn : {first.get(), second.get()}) {
        SCOPED_TRACE(cn == first.get() ? "first" : "second");
        VbError error = thrownBy([&] { cn->executeAction(QStringLiteral("INSERT INTO FACTURAS VALUES (9, '00099', 1)")); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(), QStringLiteral("No se puede agregar o cambiar el registro porque se necesita "
                                                      "un registro relacionado en la tabla 'CLIENTES'."));
        error = thrownBy([&] { cn->executeAction(QStringLiteral("DELETE * FROM CLIENTES WHERE COD = '00001'")); });
        EXPECT_EQ(error.number(), kUnspecified);
        EXPECT_EQ(error.description(),
                  QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla 'FACTURAS' incluye "
                                 "registros relacionados."));
    }
    EXPECT_EQ(count(*first, QStringLiteral("CLIENTES")), Variant(3));
}

TEST_F(ConnectionTest, ActionsReportRecordsAffectedAndDuplicateKeys)
{
    auto cn = open();
    EXPECT_EQ(cn->executeAction(QStringLiteral("UPDATE CLIENTES SET ACTIVO = True WHERE ACTIVO = False")), 2);
    EXPECT_EQ(cn->executeAction(QStringLiteral("DELETE FROM FACTURAS WHERE NUM = 99")), 0);
    EXPECT_EQ(cn->executeAction(QStringLiteral("INSERT INTO CLIENTES (COD, NOMBRE) VALUES ('ab-ñ', 'RUIZ')")), 1);

    // Keys compare as Jet compares text: without regard to case.
    const VbError error = thrownBy(
        [&] { cn->executeAction(QStringLiteral("INSERT INTO CLIENTES (COD, NOMBRE) VALUES ('AB-Ñ', 'otro')")); });
    EXPECT_EQ(error.number(), kUnspecified);
    EXPECT_EQ(error.description(), kDuplicate);
    EXPECT_EQ(error.source(), kJetSource);
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors()[0].number, kUnspecified);
    EXPECT_EQ(cn->Errors()[0].description, kDuplicate);
}

TEST_F(ConnectionTest, ErrorsAreFilledByFailuresKeptBySuccessesAndClearedOnRequest)
{
    auto cn = open();
    EXPECT_EQ(cn->Errors().Count(), 0);

    EXPECT_THROW(cn->query(QStringLiteral("SELECT * FROM NO_EXISTE")), VbError);
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).number, -2147217865);

    // A success leaves the collection as it was.
    cn->query(QStringLiteral("SELECT * FROM CLIENTES"));
    cn->executeAction(QStringLiteral("UPDATE CLIENTES SET NOMBRE = 'X' WHERE COD = '00003'"));
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).number, -2147217865);

    // The next failure replaces it.
    EXPECT_THROW(cn->executeAction(QStringLiteral("UPDATE CLIENTES SET COD = '00001' WHERE COD = '00002'")), VbError);
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).number, kUnspecified);
    EXPECT_EQ(cn->Errors().Item(0).description, kDuplicate);

    // Text the translator cannot read fails the same way.
    EXPECT_THROW(cn->query(QStringLiteral("SELECT FROM WHERE")), VbError);
    ASSERT_EQ(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).number, -2147217900);

    cn->Errors().Clear();
    EXPECT_EQ(cn->Errors().Count(), 0);
}

TEST_F(ConnectionTest, RollbackRestoresDeletedRowsAndNestedLevelsAreSavepoints)
{
    auto cn = open();
    EXPECT_EQ(cn->BeginTrans(), 1);
    EXPECT_EQ(cn->executeAction(QStringLiteral("DELETE FROM FACTURAS")), 2);
    EXPECT_EQ(count(*cn, QStringLiteral("FACTURAS")), Variant(0));
    cn->RollbackTrans();
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(count(*cn, QStringLiteral("FACTURAS")), Variant(2));

    EXPECT_EQ(cn->BeginTrans(), 1);
    cn->executeAction(QStringLiteral("INSERT INTO FACTURAS VALUES (3, '00002', 1)"));
    EXPECT_EQ(cn->BeginTrans(), 2);
    cn->executeAction(QStringLiteral("INSERT INTO FACTURAS VALUES (4, '00002', 1)"));
    EXPECT_EQ(cn->BeginTrans(), 3);
    cn->executeAction(QStringLiteral("INSERT INTO FACTURAS VALUES (5, '00002', 1)"));
    cn->CommitTrans(); // 3 into 2
    cn->RollbackTrans(); // 2 undoes 4 and 5
    EXPECT_EQ(cn->transactionLevel(), 1);
    cn->CommitTrans();
    EXPECT_EQ(cn->transactionLevel(), 0);
    const ResultTable rows = cn->query(QStringLiteral("SELECT NUM FROM FACTURAS ORDER BY NUM"));
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(2, 0), Variant(3));

    // Nothing to commit or roll back: a provider error.
    EXPECT_EQ(thrownBy([&] { cn->CommitTrans(); }).number(), -2147168242);
    EXPECT_EQ(thrownBy([&] { cn->RollbackTrans(); }).number(), -2147168242);
    EXPECT_EQ(cn->Errors().Count(), 1);

    // Closing with a transaction pending rolls it back.
    cn->BeginTrans();
    cn->executeAction(QStringLiteral("DELETE FROM FACTURAS"));
    cn->Close();
    cn->Open();
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(count(*cn, QStringLiteral("FACTURAS")), Variant(3));
}

// Given a lock wait, a guard's BEGIN gives up on another connection's lock
// after that wait rather than the connection's own; the connection's own
// wait is in force again afterwards.
TEST_F(ConnectionTest, ATransactionGuardWaitsForALockOnlyAsLongAsItIsTold)
{
    using platform::db::SqliteDatabase;
    auto holder = open();
    holder->BeginTrans();
    holder->executeAction(QStringLiteral("DELETE FROM FACTURAS WHERE NUM = 1"));
    auto cn = open();
    const VbError locked = thrownBy([&] { TransactionGuard guard(*cn, 50); });
    EXPECT_EQ(locked.number(), kUnspecified);
    EXPECT_EQ(locked.description(), QStringLiteral("No se pudo actualizar; bloqueado actualmente."));
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(cn->database().busyTimeout(), SqliteDatabase::kBusyTimeoutMs);

    holder->RollbackTrans();
    {
        TransactionGuard guard(*cn, 50);
        EXPECT_EQ(guard.level(), 1);
        EXPECT_EQ(cn->database().busyTimeout(), SqliteDatabase::kBusyTimeoutMs);
        cn->executeAction(QStringLiteral("DELETE FROM FACTURAS"));
        guard.commit();
    }
    EXPECT_EQ(count(*cn, QStringLiteral("FACTURAS")), Variant(0));
}

TEST_F(ConnectionTest, TransactionGuardCommitsOnlyWhenTold)
{
    auto cn = open();
    try {
        TransactionGuard guard(*cn);
        cn->executeAction(QStringLiteral("DELETE FROM FACTURAS"));
        throw std::runtime_error("fallo a mitad");
    } catch (const std::runtime_error&) {
        // Thrown only to leave the scope; the rollback is what is checked.
    }
    EXPECT_EQ(cn->transactionLevel(), 0);
    EXPECT_EQ(count(*cn, QStringLiteral("FACTURAS")), Variant(2));

    {
        TransactionGuard outer(*cn);
        cn->executeAction(QStringLiteral("DELETE FROM FACTURAS WHERE NUM = 1"));
        {
            TransactionGuard inner(*cn);
            EXPECT_EQ(inner.level(), 2);
            cn->executeAction(QStringLiteral("DELETE FROM FACTURAS WHERE NUM = 2"));
        } // not committed: only the inner level goes
        EXPECT_EQ(cn->transactionLevel(), 1);
        {
            TransactionGuard left(*cn);
            cn->BeginTrans(); // a level begun inside and left open goes with it
        }
        EXPECT_EQ(cn->transactionLevel(), 1);
        outer.commit();
    }
    EXPECT_EQ(cn->transactionLevel(), 0);
    const ResultTable rows = cn->query(QStringLiteral("SELECT NUM FROM FACTURAS"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0), Variant(2));
}

TEST_F(ConnectionTest, ACommittedRowIsSeenByAnotherConnectionsNextQuery)
{
    auto writer = open();
    auto reader = open();
    EXPECT_EQ(count(*reader, QStringLiteral("CLIENTES")), Variant(3));

    writer->executeAction(QStringLiteral("INSERT INTO CLIENTES (COD) VALUES ('00010')"));
    EXPECT_EQ(count(*reader, QStringLiteral("CLIENTES")), Variant(4));

    writer->BeginTrans();
    writer->executeAction(QStringLiteral("INSERT INTO CLIENTES (COD) VALUES ('00011')"));
    EXPECT_EQ(count(*reader, QStringLiteral("CLIENTES")), Variant(4)); // not yet committed
    writer->CommitTrans();
    EXPECT_EQ(count(*reader, QStringLiteral("CLIENTES")), Variant(5));
}

TEST_F(ConnectionTest, QuotesInValuesNeverBreakAStatement)
{
    auto cn = open();
    const QString name = QStringLiteral("O'Brien'); DELETE FROM CLIENTES; --");
    // A literal with the quote doubled, as Conv_String writes it.
    QString literal = name;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    EXPECT_EQ(cn->executeAction(QStringLiteral("INSERT INTO CLIENTES (COD, NOMBRE) VALUES ('00020', '") + literal
                                + QStringLiteral("')")),
              1);
    // A bound parameter.
    const ResultTable t = cn->query(
        QStringLiteral("PARAMETERS parNOMBRE Text; SELECT COD FROM CLIENTES WHERE NOMBRE = [parNOMBRE]"),
        {Variant(name.toLower())});
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.value(0, 0), Variant("00020"));
    EXPECT_EQ(count(*cn, QStringLiteral("CLIENTES")), Variant(4));
}

TEST_F(ConnectionTest, TextsRoundTripUnchangedAndAreFoundAgain)
{
    auto cn = open();
    struct Case {
        const char* code;
        QString name;
    };
    const std::vector<Case> cases = {
        {"00030", QChar(0xFEFF) + QStringLiteral("GARCÍA")},
        {"00031", QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CD")},
        {"00032", QString(QChar(u'\0'))},
        {"00033", QStringLiteral("X") + QChar(0xFEFF) + QStringLiteral("'Y") + QChar(u'\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        QString literal = c.name;
        literal.replace(QLatin1Char('\''), QLatin1String("''"));
        // Stored by a literal of an action and by a bound value.
        EXPECT_EQ(cn->executeAction(QStringLiteral("INSERT INTO CLIENTES (COD, NOMBRE) VALUES ('%1', '%2')")
                                        .arg(code, literal)),
                  1);
        EXPECT_EQ(cn->executeAction(QStringLiteral("PARAMETERS pCod Text, pNombre Text; INSERT INTO CLIENTES (COD, "
                                                   "NOMBRE) VALUES ([pCod], [pNombre])"),
                                    {Variant(QStringLiteral("1") + code.mid(1)), Variant(c.name)}),
                  1);
        // Read back unchanged, and found by a literal in a SELECT and by a value.
        const ResultTable byLiteral = cn->query(
            QStringLiteral("SELECT NOMBRE, COD FROM CLIENTES WHERE NOMBRE = '%1' ORDER BY COD").arg(literal));
        ASSERT_EQ(byLiteral.rowCount(), 2);
        EXPECT_EQ(byLiteral.value(0, 0), Variant(c.name));
        EXPECT_EQ(byLiteral.value(1, 0), Variant(c.name));
        EXPECT_EQ(byLiteral.value(0, 1), Variant(code));
        const ResultTable byValue = cn->query(
            QStringLiteral("PARAMETERS pNombre Text; SELECT COD FROM CLIENTES WHERE NOMBRE = [pNombre]"),
            {Variant(c.name)});
        EXPECT_EQ(byValue.rowCount(), 2);
        // A literal in the select list comes back whole too.
        EXPECT_EQ(single(*cn, QStringLiteral("SELECT '%1' AS T FROM CLIENTES WHERE COD = '%2'").arg(literal, code)),
                  Variant(c.name));
        EXPECT_EQ(cn->executeAction(QStringLiteral("UPDATE CLIENTES SET NOMBRE = 'Z' WHERE NOMBRE = '%1'").arg(literal)),
                  2);
    }
}

TEST_F(ConnectionTest, ReadsStoredValuesAsRunTimeTypes)
{
    auto cn = open();
    const ResultTable t = cn->query(QStringLiteral("SELECT COD, NOMBRE, ALTA, ACTIVO FROM CLIENTES ORDER BY COD"));
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, 2), Variant(DateValue(QDate(2012, 3, 5))));
    EXPECT_EQ(t.value(1, 2), Variant(DateValue(QDate(2012, 3, 5), QTime(17, 30))));
    EXPECT_EQ(t.value(2, 2), Variant::null());
    EXPECT_EQ(t.value(0, 3), Variant(true));
    EXPECT_EQ(t.value(1, 3), Variant(false));
    EXPECT_EQ(t.value(1, t.columnIndex(QStringLiteral("nombre"))), Variant("PEÑA"));
    // Jet comparison: "peña" finds "PEÑA".
    EXPECT_EQ(single(*cn, QStringLiteral("SELECT COD FROM CLIENTES WHERE NOMBRE = 'peña'")), Variant("00002"));
}

TEST_F(ConnectionTest, IIfAndNzOverADateGiveDates)
{
    auto cn = open();
    const ResultTable t = cn->query(QStringLiteral(
        "SELECT COD, IIf(ACTIVO, ALTA, Null) AS A, IIf(ACTIVO, Null, ALTA) AS B, Nz(ALTA, 'NINGUNA') AS C, "
        "IIf(ALTA > #2012-03-05 12:00#, Null, ALTA) AS D FROM CLIENTES ORDER BY COD"));
    ASSERT_EQ(t.rowCount(), 3);
    const Variant march5(DateValue(QDate(2012, 3, 5)));
    const Variant march5Evening(DateValue(QDate(2012, 3, 5), QTime(17, 30)));
    const std::vector<std::vector<Variant>> expected = {
        {march5, Variant::null(), march5, march5},
        {Variant::null(), march5Evening, march5Evening, Variant::null()},
        {Variant::null(), Variant::null(), Variant("NINGUNA"), Variant::null()},
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 1; col <= 4; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
            EXPECT_EQ(t.value(row, col), expected[size_t(row)][size_t(col - 1)]);
        }
    }
    // Computed: nothing to write back to.
    for (int col = 1; col <= 4; ++col) {
        EXPECT_TRUE(t.column(col).baseTable.isEmpty());
        EXPECT_TRUE(t.column(col).baseColumn.isEmpty());
    }
    EXPECT_EQ(t.column(0).baseColumn, QStringLiteral("COD"));
}

TEST_F(ConnectionTest, RowsHandedOneAtATimeAreTheRowsAQueryReads)
{
    auto cn = open();
    // Computed columns, dates, Nulls and a name two tables share.
    const QString sql = QStringLiteral(
        "SELECT CLIENTES.COD, FACTURAS.COD, NOMBRE, IIf(ACTIVO, ALTA, Null) AS A, Nz(ALTA, 'NINGUNA') AS C, IMPORTE "
        "FROM CLIENTES LEFT JOIN FACTURAS ON FACTURAS.COD = CLIENTES.COD ORDER BY CLIENTES.COD, NUM");
    const ResultTable whole = cn->query(sql);
    ASSERT_EQ(whole.rowCount(), 4);

    std::vector<std::vector<Variant>> rows;
    QStringList names;
    int nestedRows = -1;
    cn->queryRows(sql, [&](const ResultTable& columns, std::vector<Variant>& row) {
        if (rows.empty()) {
            for (int c = 0; c < columns.columnCount(); ++c) {
                const auto& column = columns.column(c);
                names << column.name + u'|' + column.baseTable + u'|' + column.baseColumn;
            }
            // Another statement, the same text, runs while the rows are read.
            nestedRows = cn->query(sql).rowCount();
        }
        rows.push_back(row);
        return true;
    });
    QStringList expectedNames;
    for (int c = 0; c < whole.columnCount(); ++c) {
        const auto& column = whole.column(c);
        expectedNames << column.name + u'|' + column.baseTable + u'|' + column.baseColumn;
    }
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(names.first(), QStringLiteral("CLIENTES.COD|CLIENTES|COD"));
    EXPECT_EQ(names[3], QStringLiteral("A||"));
    EXPECT_EQ(nestedRows, 4);
    ASSERT_EQ(rows.size(), 4u);
    for (int r = 0; r < whole.rowCount(); ++r) {
        for (int c = 0; c < whole.columnCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            EXPECT_EQ(rows[size_t(r)][size_t(c)], whole.value(r, c));
        }
    }

    // false stops the reading; the statement is free again afterwards.
    int handed = 0;
    cn->queryRows(sql, [&](const ResultTable&, std::vector<Variant>&) { return ++handed < 2; });
    EXPECT_EQ(handed, 2);
    EXPECT_EQ(cn->query(sql).rowCount(), 4);

    // A failure is recorded and thrown as a query's.
    cn->Errors().Clear();
    const VbError error = thrownBy([&] {
        cn->queryRows(QStringLiteral("SELECT * FROM NADA"), [](const ResultTable&, std::vector<Variant>&) {
            return true;
        });
    });
    EXPECT_EQ(error.number(), -2147217865);
    EXPECT_EQ(cn->Errors().Count(), 1);
}

TEST_F(ConnectionTest, RaisesTheConnectionEventsInOrder)
{
    Connection cn;
    QStringList log;
    auto& ev = cn.events();
    const auto outcome = [](const platform::db::ConnectionError* e) {
        return e ? QString::number(e->number) : QStringLiteral("ok");
    };
    ev.willConnect = [&](const QString&) { log << QStringLiteral("WillConnect"); };
    ev.connectComplete = [&](const auto* e) { log << QStringLiteral("ConnectComplete ") + outcome(e); };
    ev.disconnect = [&] { log << QStringLiteral("Disconnect"); };
    ev.willExecute = [&](const QString&) { log << QStringLiteral("WillExecute"); };
    ev.executeComplete = [&](int n, const auto* e, const QString&) {
        log << QStringLiteral("ExecuteComplete %1 ").arg(n) + outcome(e);
    };
    ev.beginTransComplete = [&](int level, const auto* e) {
        log << QStringLiteral("BeginTransComplete %1 ").arg(level) + outcome(e);
    };
    ev.commitTransComplete = [&](const auto* e) { log << QStringLiteral("CommitTransComplete ") + outcome(e); };
    ev.rollbackTransComplete = [&](const auto* e) { log << QStringLiteral("RollbackTransComplete ") + outcome(e); };

    EXPECT_THROW(cn.Open(programConnectionString(path, QStringLiteral("mala"))), VbError);
    cn.Open(connectionString);
    cn.BeginTrans();
    cn.executeAction(QStringLiteral("DELETE FROM FACTURAS"));
    EXPECT_THROW(cn.query(QStringLiteral("SELECT * FROM NADA")), VbError);
    cn.RollbackTrans();
    cn.BeginTrans();
    cn.CommitTrans();
    cn.Close();

    const QStringList expected = {
        QStringLiteral("WillConnect"),
        QStringLiteral("ConnectComplete -2147217843"),
        QStringLiteral("WillConnect"),
        QStringLiteral("ConnectComplete ok"),
        QStringLiteral("BeginTransComplete 1 ok"),
        QStringLiteral("WillExecute"),
        QStringLiteral("ExecuteComplete 2 ok"),
        QStringLiteral("WillExecute"),
        QStringLiteral("ExecuteComplete 0 -2147217865"),
        QStringLiteral("RollbackTransComplete ok"),
        QStringLiteral("BeginTransComplete 1 ok"),
        QStringLiteral("CommitTransComplete ok"),
        QStringLiteral("Disconnect"),
    };
    EXPECT_EQ(log, expected);
}

// The process's set-up runs on every open, before the column types are
// read (a temporary view it makes is known as the file's views are); one
// that fails fails the open with its error, recorded, the file closed.
TEST_F(ConnectionTest, TheProcessesSetUpRunsOnEveryOpenAndItsFailureFailsTheOpen)
{
    int runs = 0;
    bool fails = false;
    struct Restore {
        platform::db::ConnectionSetup previous;
        ~Restore() { platform::db::setConnectionSetup(previous); }
    } restore{platform::db::setConnectionSetup([&](platform::db::SqliteDatabase& db) {
        ++runs;
        if (fails)
            throw VbError(3001, QStringLiteral("No se pudo preparar."));
        db.executeScript(QStringLiteral("CREATE TEMP VIEW CLIENTES_ACTIVOS AS SELECT COD, ACTIVO FROM CLIENTES "
                                        "WHERE ACTIVO <> 0"));
    })};

    const auto cn = open();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(single(*cn, QStringLiteral("SELECT COD FROM CLIENTES_ACTIVOS")), Variant(QStringLiteral("00001")));
    EXPECT_EQ(cn->columnTypes()->kind(u"CLIENTES_ACTIVOS", u"ACTIVO"), platform::db::ColumnTypes::Kind::Numeric);

    fails = true;
    Connection failing;
    QStringList completed;
    failing.events().connectComplete = [&](const platform::db::ConnectionError* e) {
        completed << (e ? QString::number(e->number) : QStringLiteral("ok"));
    };
    const VbError error = thrownBy([&] { failing.Open(connectionString); });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(error.number(), 3001);
    EXPECT_EQ(error.description(), QStringLiteral("No se pudo preparar."));
    EXPECT_EQ(failing.State(), 0);
    ASSERT_EQ(failing.Errors().Count(), 1);
    EXPECT_EQ(failing.Errors().Item(0).number, 3001);
    EXPECT_EQ(completed, QStringList{"3001"});
}

TEST_F(ConnectionTest, ExecuteGivesARecordsetForRowsAndAClosedOneForActions)
{
    auto cn = open();

    auto rows = cn->Execute(QStringLiteral("SELECT * FROM CLIENTES WHERE NOMBRE = 'peña'"));
    ASSERT_EQ(rows->State(), 1);
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->value(QStringLiteral("COD")), Variant(QStringLiteral("00002")));
    // Updatable through its own connection.
    rows->setValue(QStringLiteral("NOMBRE"), QStringLiteral("PEÑA RUIZ"));
    rows->Update();
    EXPECT_EQ(single(*cn, QStringLiteral("SELECT NOMBRE FROM CLIENTES WHERE COD = '00002'")),
              Variant(QStringLiteral("PEÑA RUIZ")));

    int affected = 0;
    auto none = cn->Execute(QStringLiteral("DELETE * FROM FACTURAS WHERE COD = '00001'"), &affected);
    EXPECT_EQ(none->State(), 0);
    EXPECT_EQ(affected, 2);

    cn->Errors().Clear();
    EXPECT_THROW(cn->Execute(QStringLiteral("SELEC * FORM CLIENTES")), platform::VbError);
    EXPECT_EQ(cn->Errors().Count(), 1);
}

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database file in SQLite's own rollback journal, written without this
// layer; protected by password when one is given.
void makeRollbackDatabase(const QString& path, const QString& password)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE OTRA (A TEXT); INSERT INTO OTRA VALUES ('x');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    if (!password.isEmpty())
        platform::db::setDatabasePassword(raw, password);
    sqlite3_close(raw);
}

} // namespace

TEST_F(ConnectionTest, NothingInTheFileChangesBeforeItsFirstWrite)
{
    const QString foreign = dir.filePath(QStringLiteral("ajena.db"));
    const QString refused = dir.filePath(QStringLiteral("cerrada.db"));
    makeRollbackDatabase(foreign, QString());
    makeRollbackDatabase(refused, kPassword);
    const QByteArray foreignBytes = bytesOf(foreign);
    const QByteArray refusedBytes = bytesOf(refused);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    {
        Connection cn;
        EXPECT_THROW(cn.Open(programConnectionString(refused, QStringLiteral("mala"))), VbError);
    }
    {
        // Opened and read, then left: not ours after all.
        Connection cn;
        cn.Open(programConnectionString(foreign, kPassword));
        EXPECT_EQ(single(cn, QStringLiteral("SELECT A FROM OTRA")), Variant("x"));
        EXPECT_EQ(single(cn, QStringLiteral("SELECT Count(*) FROM OTRA")), Variant(1));
    }
    EXPECT_EQ(bytesOf(foreign), foreignBytes);
    EXPECT_EQ(bytesOf(refused), refusedBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before); // no -wal, -shm or -journal

    // The first write sets the WAL journal, for this connection and the next.
    Connection writer;
    writer.Open(programConnectionString(refused, kPassword));
    writer.executeAction(QStringLiteral("INSERT INTO OTRA VALUES ('y')"));
    EXPECT_EQ(writer.database().query(QStringLiteral("PRAGMA journal_mode")).value(0, 0), Variant("wal"));
    Connection reader;
    reader.Open(programConnectionString(refused, kPassword));
    EXPECT_EQ(reader.database().query(QStringLiteral("PRAGMA journal_mode")).value(0, 0), Variant("wal"));
}

// A folder nobody may write to. The superuser ignores permissions, so the
// check then runs in a child process under the unprivileged "nobody"
// (testsupport::PassableAncestors).
TEST_F(ConnectionTest, ADatabaseInAReadOnlyFolderOpensForReading)
{
    const QString rollback = dir.filePath(QStringLiteral("diario.db"));
    makeRollbackDatabase(rollback, kPassword);
    // path: the suite's database, in WAL (written through this layer).
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner);
    QFile::setPermissions(rollback, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner);
    const auto readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnlyFolder));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    const auto readsBoth = [&] {
        for (const QString& file : {path, rollback}) {
            Connection cn;
            cn.Open(programConnectionString(file, kPassword));
            const QString table = file == path ? QStringLiteral("CLIENTES") : QStringLiteral("OTRA");
            if (cn.query(QStringLiteral("SELECT Count(*) FROM ") + table).value(0, 0) == Variant(0))
                return false;
        }
        return true;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(readsBoth());
    } else {
        const testsupport::PassableAncestors passable(dir.path());
        EXPECT_EXIT(
            {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    std::_Exit(2);
                bool ok = false;
                try {
                    ok = readsBoth();
                } catch (const VbError& error) {
                    std::fprintf(stderr, "%s\n", qPrintable(error.description()));
                }
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    QFile::setPermissions(dir.path(), readOnlyFolder | QFile::WriteOwner);
}

// A WAL file whose folder takes no new file (its -shm file cannot be made),
// the file itself writable: it is read as it stands, and every write, the
// check before an action included, blames the folder, not a read-only
// file; a backup is made from it. With a commit waiting in its -wal file it
// cannot be read whole: its open and its backup blame the folder too.
TEST_F(ConnectionTest, AWalFileInAFolderThatTakesNoNewFileBlamesTheFolder)
{
    const QString waiting = dir.filePath(QStringLiteral("pendiente.db"));
    ASSERT_TRUE(QFile::copy(path, waiting));
    // Its program ended without closing it: the commit stays in the -wal file.
    testsupport::dejaUnCommitEnElWal(waiting, "INSERT INTO FACTURAS VALUES (3, '00002', 5)");

    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                          QFile::ReadOther | QFile::WriteOther;
    const auto passable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& file : {path, waiting, waiting + QStringLiteral("-wal")})
        QFile::setPermissions(file, everyone);
    QFile::setPermissions(copies.path(), everyone | passable);
    const auto closedFolder = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | passable;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), closedFolder));

    const auto problems = [&] {
        QStringList found;
        const auto blamesTheFolder = [&](const char* what, const auto& work) {
            try {
                work();
                found << QString::fromLatin1(what) + QStringLiteral(": no error");
            } catch (const VbError& error) {
                if (platform::db::databaseFailureOf(error) != platform::db::DatabaseFailure::FolderRefusesFiles)
                    found << QString::fromLatin1(what) + QStringLiteral(": ") + error.description();
            }
        };
        Connection cn;
        cn.Open(programConnectionString(path, kPassword));
        if (!cn.database().folderRefusesNewFiles())
            found << QStringLiteral("the check before an action does not blame the folder");
        blamesTheFolder("a save", [&] { cn.executeAction(QStringLiteral("UPDATE CLIENTES SET NOMBRE = 'X'")); });
        blamesTheFolder("a transaction", [&] {
            cn.BeginTrans();
            cn.executeAction(QStringLiteral("DELETE FROM FACTURAS"));
        });
        if (cn.query(QStringLiteral("SELECT Count(*) FROM FACTURAS")).value(0, 0) != Variant(2))
            found << QStringLiteral("the invoices cannot be read");
        const QString copy = copies.filePath(QStringLiteral("copia.db"));
        try {
            platform::db::backupDatabaseFile(path, copy);
            Connection made;
            made.Open(programConnectionString(copy, kPassword));
            if (made.query(QStringLiteral("SELECT Count(*) FROM CLIENTES")).value(0, 0) != Variant(3))
                found << QStringLiteral("the backup is not whole");
        } catch (const VbError& error) {
            found << QStringLiteral("backup: ") + error.description();
        }
        Connection other;
        blamesTheFolder("opening a file with a commit waiting",
                        [&] { other.Open(programConnectionString(waiting, kPassword)); });
        const QString notMade = copies.filePath(QStringLiteral("pendiente.db"));
        blamesTheFolder("its backup", [&] { platform::db::backupDatabaseFile(waiting, notMade); });
        if (QFileInfo::exists(notMade))
            found << QStringLiteral("a backup of a file not read whole");
        return found;
    };
    testsupport::comoEmpleado(problems, {copies.path(), dir.path()});
    QFile::setPermissions(dir.path(), closedFolder | QFile::WriteOwner);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("datos.db"),
                                                                     QStringLiteral("pendiente.db"),
                                                                     QStringLiteral("pendiente.db-wal")}));
}
