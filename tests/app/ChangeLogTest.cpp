// The change log: what each write logs, whatever connection makes it; the
// log made in a file of an earlier build when it is opened writable (never
// in a read-only one), and kept from growing without bound.

#include "schema/ChangeLog.h"
#include "schema/RemesasEnCurso.h"

#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/StatementLog.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

using platform::Variant;
using testsupport::DatabaseFixture;

// The log's rows after `after`, one text each: "U E01 C0001 10001".
QStringList logged(DatabaseFixture& db, qint64 after)
{
    QStringList rows;
    schema::readChanges(db.connection().database(), after, std::numeric_limits<qint64>::max(),
                        [&](const schema::LoggedChange& c) {
                            QStringList parts{QString(QLatin1Char(c.table)), platform::CStr(c.company),
                                              platform::CStr(c.contract)};
                            for (const Variant& k : c.key)
                                if (!k.isNull())
                                    parts << platform::CStr(k);
                            rows << parts.join(u' ');
                        });
    return rows;
}

qint64 lastLogged(DatabaseFixture& db) { return schema::changeLogMark(db.connection().database()).last; }

class ChangeLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.addUser({.code = 10001});
        db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
        db.addInvoiceLine({.number = QStringLiteral("00001"), .unitPrice = 5, .units = 1});
    }
    QString invoice(const char* number) const
    {
        return QStringLiteral("E01 C0001 ") + tfact + QStringLiteral(" 12 ") + QLatin1String(number) + u' ' + letter +
               u' ' + userNumber;
    }
    void readKey()
    {
        const auto key = db.connection().database().query(QStringLiteral(
            "SELECT TFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG FROM FACTURAS_PAGADORES"));
        tfact = platform::CStr(key.value(0, 0));
        letter = platform::CStr(key.value(0, 1));
        userNumber = platform::CStr(key.value(0, 2));
    }

    // A line of invoice 00001 of that order.
    static QString addLine(int order)
    {
        return QStringLiteral("INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                              "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, ORDEN_FACTPAGDET) SELECT COD_EMPRESA, "
                              "COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, %1 "
                              "FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00001'")
            .arg(order);
    }
    // The lines readLinesAfter gives from `after`, as logged() gives rows.
    QStringList linesAfter(qint64 after)
    {
        QStringList rows;
        schema::readLinesAfter(db.connection().database(), after, [&](const schema::LoggedChange& c) {
            QStringList parts{QString(QLatin1Char(c.table)), platform::CStr(c.company), platform::CStr(c.contract)};
            for (const Variant& k : c.key)
                parts << platform::CStr(k);
            rows << parts.join(u' ');
        });
        return rows;
    }

    DatabaseFixture db;
    QString tfact, letter, userNumber;
};

// Each write to the tables a remittance reads logs the keys of the rows it
// touched (an invoice's line by its invoice, a key changed by both keys);
// a new invoice or line, a change of columns no remittance reads, and a
// write elsewhere, log nothing.
TEST_F(ChangeLogTest, EachWriteLogsTheKeysOfTheRowsItTouched)
{
    readKey();
    struct Case {
        const char* what;
        QString sql;
        QStringList rows;
    } cases[] = {
        {"an invoice's receipt state", QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM'"),
         {QStringLiteral("F ") + invoice("00001")}},
        {"an invoice renumbered", QStringLiteral("UPDATE FACTURAS_PAGADORES SET NUMFACT_FACTPAG = '00007'"),
         // the line's key follows by the cascade
         {QStringLiteral("F ") + invoice("00001"), QStringLiteral("F ") + invoice("00007"), QStringLiteral("D ") + invoice("00001"),
          QStringLiteral("D ") + invoice("00007")}},
        {"a line's price", QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 6"),
         {QStringLiteral("D ") + invoice("00001")}},
        {"a line added (found by its rowid)", addLine(9), {}},
        {"a service user's account", QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738'"),
         {QStringLiteral("U E01 C0001 10001")}},
        {"a service user's address", QStringLiteral("UPDATE USUARIOS SET DOMICILIO_USU = 'C/ MAYOR 1'"), {}},
        {"an invoice's remarks", QStringLiteral("UPDATE FACTURAS_PAGADORES SET OBSV1_FACTPAG = 'VISTO'"), {}},
        {"a payer's account", QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '01820508336148290738'"),
         {QStringLiteral("P E01 C0001 12345678Z")}},
        {"the run's VAT", QStringLiteral("UPDATE FACTURACION SET EXENTOIVA_FACT = -1"),
         {QStringLiteral("R E01 C0001 12 0001")}},
        {"the invoice deleted", QStringLiteral("DELETE FROM FACTURAS_PAGADORES"),
         {QStringLiteral("D ") + invoice("00001"), QStringLiteral("F ") + invoice("00001")}},
        {"a new invoice",
         QStringLiteral("INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT) SELECT COD_EMPRESA, COD_CTO, "
                        "TFACT_FACTPAG, ANYO_FACTPAG, '00002', LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT FROM "
                        "FACTURAS_PAGADORES"),
         {}},
        {"the company's web", QStringLiteral("UPDATE EMPRESAS SET WEB_EMPRESA = 'www.prueba.es'"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = lastLogged(db);
        db.execute(QStringLiteral("SAVEPOINT caso"));
        db.execute(c.sql);
        QStringList rows = logged(db, before);
        db.execute(QStringLiteral("ROLLBACK TO caso"));
        db.execute(QStringLiteral("RELEASE caso"));
        QStringList expected = c.rows;
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected);
    }
}

// Another program, which knows nothing of the program's text collation,
// still writes what it wrote before the log (columns outside the keys),
// and its writes are logged as the program's are.
TEST_F(ChangeLogTest, AnotherProgramsWritesGoThroughAndAreLogged)
{
    readKey();
    const qint64 before = lastLogged(db);
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.path().toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(otro,
                                "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0;"
                                "UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738';"
                                "UPDATE PAGADORES SET CCC_PAG = '01820508336148290738';"
                                "UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 6;",
                                nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(otro);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    QStringList rows = logged(db, before);
    rows.sort();
    QStringList expected{QStringLiteral("F ") + invoice("00001"), QStringLiteral("U E01 C0001 10001"),
                         QStringLiteral("P E01 C0001 12345678Z"), QStringLiteral("D ") + invoice("00001")};
    expected.sort();
    EXPECT_EQ(rows, expected);
}

// Lines added are not logged: they are found above the highest line rowid
// a mark noted, also when they take the rowid of lines deleted since (the
// deletion logs it).
TEST_F(ChangeLogTest, LinesAddedAreFoundAboveTheMarksHighestLineEvenInADeletedOnesPlace)
{
    readKey();
    platform::db::SqliteDatabase& file = db.connection().database();
    db.execute(addLine(2));
    const schema::ChangeLogMark mark = schema::changeLogMark(file);
    EXPECT_EQ(linesAfter(mark.lastLine), QStringList{});
    db.execute(addLine(3));
    EXPECT_EQ(linesAfter(mark.lastLine), QStringList{QStringLiteral("D ") + invoice("00001")});

    // The two highest deleted, one added in the place of the first.
    db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES WHERE ORDEN_FACTPAGDET >= 2"));
    db.execute(addLine(4));
    qint64 from = mark.lastLine;
    schema::readChanges(file, mark.last, std::numeric_limits<qint64>::max(), [&](const schema::LoggedChange& c) {
        if (c.deletedLine > 0)
            from = std::min(from, c.deletedLine - 1);
    });
    EXPECT_LT(platform::CDbl(db.scalar(QStringLiteral("SELECT max(rowid) FROM FACTURAS_PAGADORES_DETALLES"))),
              static_cast<double>(mark.lastLine + 1)); // the rowid was given again
    EXPECT_EQ(linesAfter(from), QStringList{QStringLiteral("D ") + invoice("00001")});
}

// A write of whole runs (a remittance's marks, the deletion of a run's
// invoices) logs one 'R' row per run, none per invoice or line, with the
// lowest rowid a line added after it can take; a line added after a
// deletion is found from there. Without the log in the file it runs as it
// is.
TEST_F(ChangeLogTest, AWriteOfWholeRunsLogsEachRunOnceAndWhereNewLinesBegin)
{
    readKey();
    db.addInvoice({.number = QStringLiteral("00002"), .user = 10001});
    db.addInvoiceLine({.number = QStringLiteral("00002"), .unitPrice = 5, .units = 1});
    platform::db::SqliteDatabase& file = db.connection().database();
    const schema::ChangeLogMark mark = schema::changeLogMark(file);
    const std::vector<schema::WholeRun> runs{{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                              QStringLiteral("0001")},
                                             {QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                              QStringLiteral("0002")}};
    const auto entera = [&](const QString& sql) {
        db.execute(QStringLiteral("BEGIN"));
        schema::logWholeRuns(file, runs, [&] { db.execute(sql); });
        db.execute(QStringLiteral("COMMIT"));
    };
    entera(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0"));
    EXPECT_EQ(logged(db, mark.last),
              (QStringList{QStringLiteral("R E01 C0001 12 0001"), QStringLiteral("R E01 C0001 12 0002")}));

    const qint64 afterMarks = lastLogged(db);
    entera(QStringLiteral("DELETE FROM FACTURAS_PAGADORES"));
    EXPECT_EQ(platform::CDbl(db.scalar(QStringLiteral("SELECT count(*) FROM FACTURAS_PAGADORES_DETALLES"))), 0.0);
    EXPECT_EQ(logged(db, afterMarks).size(), 2);
    db.addInvoice({.number = QStringLiteral("00001"), .user = 10001});
    db.execute(addLine(1));
    qint64 from = mark.lastLine;
    schema::readChanges(file, afterMarks, std::numeric_limits<qint64>::max(), [&](const schema::LoggedChange& c) {
        EXPECT_EQ(c.deletedLine, 1); // no line left: any rowid
        from = std::min(from, c.deletedLine - 1);
    });
    EXPECT_EQ(linesAfter(from), QStringList{QStringLiteral("D ") + invoice("00001")});
    // The triggers fire again after it.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1"));
    EXPECT_EQ(logged(db, afterMarks).size(), 3);

    // Another trigger on the invoices still fires, and the log keeps the
    // rows as for any write.
    db.execute(QStringLiteral("CREATE TABLE VISTOS (N)"));
    db.execute(QStringLiteral("CREATE TRIGGER OTRO AFTER UPDATE ON FACTURAS_PAGADORES BEGIN INSERT INTO VISTOS "
                              "VALUES (OLD.NUMFACT_FACTPAG); END"));
    const qint64 beforeOther = lastLogged(db);
    entera(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0"));
    EXPECT_EQ(platform::CDbl(db.scalar(QStringLiteral("SELECT count(*) FROM VISTOS"))), 1.0);
    EXPECT_EQ(logged(db, beforeOther), QStringList{QStringLiteral("F ") + invoice("00001")});
    db.execute(QStringLiteral("DROP TRIGGER OTRO"));

    const auto triggers = file.query(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'REGISTRO_CAMBIOS_%'"));
    for (int i = 0; i < triggers.rowCount(); ++i)
        db.execute(QStringLiteral("DROP TRIGGER ") + platform::CStr(triggers.value(i, 0)));
    db.execute(QStringLiteral("DROP TABLE REGISTRO_CAMBIOS"));
    entera(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0"));
    EXPECT_EQ(platform::CDbl(db.scalar(QStringLiteral("SELECT count(*) FROM FACTURAS_PAGADORES WHERE PROXREM_FACTPAG = 0"))),
              1.0);
}

// A file of an earlier build gets the log when a connection that can write
// opens it; one opened read-only is left as it is, and its mark says the
// log cannot tell.
TEST_F(ChangeLogTest, AFileOfAnEarlierBuildGetsTheLogUnlessItIsReadOnly)
{
    platform::db::SqliteDatabase& file = db.connection().database();
    const auto triggers = file.query(
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'REGISTRO_CAMBIOS_%'"));
    ASSERT_GT(triggers.rowCount(), 10);
    for (int i = 0; i < triggers.rowCount(); ++i)
        file.execute(QStringLiteral("DROP TRIGGER ") + platform::CStr(triggers.value(i, 0)));
    file.execute(QStringLiteral("DROP TABLE REGISTRO_CAMBIOS"));
    EXPECT_FALSE(schema::changeLogMark(file).whole);

    {
        platform::db::SqliteDatabase readOnly;
        readOnly.open(db.path(), platform::db::OpenMode::ReadOnly);
        schema::keepChangeLog(readOnly);
        EXPECT_FALSE(schema::changeLogMark(readOnly).whole);
    }
    EXPECT_FALSE(schema::changeLogMark(file).whole);

    // The program's own opening makes it.
    app::DataEnv::TARVO();
    platform::db::Connection program(db.connectionString());
    program.Open();
    const schema::ChangeLogMark made = schema::changeLogMark(file);
    EXPECT_TRUE(made.whole);
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738'"));
    EXPECT_EQ(logged(db, made.last), QStringList{QStringLiteral("U E01 C0001 10001")});
}

// Past what it keeps, the oldest changes are deleted, the newest kept: a
// mark from before them can no longer tell, one after them can.
TEST_F(ChangeLogTest, TheOldestChangesAreDeletedPastWhatIsKept)
{
    platform::db::SqliteDatabase& file = db.connection().database();
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738'"));
    const schema::ChangeLogMark old = schema::changeLogMark(file);
    EXPECT_EQ(schema::trimChangeLog(file), 0);
    EXPECT_EQ(schema::changeLogMark(file).first, old.first) << "nothing deleted below the limit";

    const qint64 last = old.first + 2 * schema::kChangesKept;
    db.execute(QStringLiteral("INSERT INTO REGISTRO_CAMBIOS (NUM_CAMBIO, TABLA_CAMBIO) VALUES (?1, 'X')"),
               {Variant(static_cast<double>(last))});
    const schema::ChangeLogMark before = schema::changeLogMark(file);
    schema::trimChangeLog(file);
    const schema::ChangeLogMark after = schema::changeLogMark(file);
    EXPECT_EQ(after.last, last);
    EXPECT_EQ(after.first, last);
    EXPECT_FALSE(schema::changesKeptSince(old, after));
    EXPECT_TRUE(schema::changesKeptSince(before, after));

    // Numbers go on from the last.
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332'"));
    EXPECT_EQ(schema::changeLogMark(file).last, last + 1);
}

// Never the changes after the marks of a remittance left half done (they
// tell whether its receipts still stand as its marks left them), however
// far past what is kept; once it is settled, they go too.
TEST_F(ChangeLogTest, TheChangesAfterAHalfDoneRemittancesMarksAreKeptUntilItIsSettled)
{
    platform::db::SqliteDatabase& file = db.connection().database();
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738'"));
    const qint64 marks = schema::changeLogMark(file).last;
    db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332'"));
    schema::useRemittanceRecords(file);
    db.execute(QStringLiteral("INSERT INTO REMESAS_EN_CURSO (FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, "
                              "HUELLA_REMCUR, FACTURAS_REMCUR, CAMBIO_REMCUR) VALUES ('f', 't', 0, '', '[]', ?1)"),
               {Variant(static_cast<double>(marks))});
    const qint64 last = schema::changeLogMark(file).first + 2 * schema::kChangesKept;
    db.execute(QStringLiteral("INSERT INTO REGISTRO_CAMBIOS (NUM_CAMBIO, TABLA_CAMBIO) VALUES (?1, 'X')"),
               {Variant(static_cast<double>(last))});

    schema::trimChangeLog(file, [](int) { return true; });
    EXPECT_EQ(schema::changeLogMark(file).first, marks + 1);
    EXPECT_EQ(platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM REGISTRO_CAMBIOS WHERE NUM_CAMBIO > ?1"),
                                       {Variant(static_cast<double>(marks))})),
              2)
        << "the change after the marks, and the last";

    db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO"));
    schema::trimChangeLog(file, [](int) { return true; });
    EXPECT_EQ(schema::changeLogMark(file).first, last);
}

// The trim deletes the oldest changes in batches, each a transaction of its
// own of at most kTrimBatchRowsMost changes, never a handful at a time; the
// write lock is free between batches, where another desk's change goes in
// (and stays: the newest are kept), until only the newest kChangesKept
// after the last as the trim began are left.
TEST_F(ChangeLogTest, TheOldestChangesGoInShortTransactionsWithTheLockFreeBetween)
{
    platform::db::SqliteDatabase& file = db.connection().database();
    db.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
                              "INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1) "
                              "SELECT 'U', 'E01', 'C0001', 10001 FROM k"),
               {Variant(static_cast<double>(2 * schema::kChangesKept + 4321))});
    const schema::ChangeLogMark before = schema::changeLogMark(file);
    struct Count {
        qint64 now = 0;
        qint64 most = 0;
        qint64 all = 0;
        int commits = 0;
    } count;
    sqlite3_update_hook(
        file.handle(),
        [](void* c, int op, const char*, const char* table, sqlite3_int64) {
            if (op == SQLITE_DELETE && QByteArray(table) == "REGISTRO_CAMBIOS")
                ++static_cast<Count*>(c)->now;
        },
        &count);
    sqlite3_commit_hook(
        file.handle(),
        [](void* p) {
            auto* c = static_cast<Count*>(p);
            c->most = std::max(c->most, c->now);
            c->all += c->now;
            c->now = 0;
            ++c->commits;
            return 0;
        },
        &count);
    platform::db::SqliteDatabase otherDesk;
    otherDesk.open(db.path());
    otherDesk.setBusyTimeout(0); // the lock must be free: no waiting for it
    int pauses = 0;
    int othersRefused = 0;
    const qint64 trimmed = schema::trimChangeLog(file, [&](int pauseMs) {
        EXPECT_EQ(pauseMs, schema::kTrimPauseMs);
        EXPECT_FALSE(file.inTransaction());
        if (++pauses <= 3) {
            try {
                otherDesk.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '2100041845020005133%1'").arg(pauses));
            } catch (const platform::VbError&) {
                ++othersRefused;
            }
        }
        return true;
    });
    sqlite3_update_hook(file.handle(), nullptr, nullptr);
    sqlite3_commit_hook(file.handle(), nullptr, nullptr);

    const schema::ChangeLogMark after = schema::changeLogMark(file);
    EXPECT_EQ(othersRefused, 0);
    EXPECT_EQ(after.last, before.last + std::min(pauses, 3));
    EXPECT_EQ(after.first, before.last - schema::kChangesKept + 1);
    EXPECT_EQ(trimmed, after.first - before.first);
    EXPECT_EQ(count.all, trimmed);
    EXPECT_LE(count.most, schema::kTrimBatchRowsMost);
    EXPECT_GE(count.commits, 2);
    EXPECT_LE(count.commits, trimmed / schema::kTrimBatchRowsLeast + 1);
    EXPECT_EQ(pauses, count.commits - 1);
}

// The trim begins only once the log holds kChangesTrimmedPast more than it
// keeps, and then takes all of them past what it keeps; a trim stopped
// (its pause says no) leaves the rest for the next one.
TEST_F(ChangeLogTest, TheTrimBeginsPastWhatIsKeptByAMarginAndTakesAllPastIt)
{
    platform::db::SqliteDatabase& file = db.connection().database();
    const auto fill = [&](qint64 rows) {
        db.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
                                  "INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1) "
                                  "SELECT 'U', 'E01', 'C0001', 10001 FROM k"),
                   {Variant(static_cast<double>(rows))});
    };
    const auto rows = [&] { return static_cast<qint64>(db.count(QStringLiteral("REGISTRO_CAMBIOS"))); };
    fill(schema::kChangesKept + schema::kChangesTrimmedPast - rows());
    const schema::ChangeLogMark full = schema::changeLogMark(file);
    EXPECT_EQ(schema::trimChangeLog(file), 0);
    EXPECT_EQ(schema::changeLogMark(file).first, full.first);

    fill(3 * schema::kTrimBatchRowsMost + 1);
    const schema::ChangeLogMark before = schema::changeLogMark(file);
    const qint64 once = schema::trimChangeLog(file, [](int) { return false; });
    EXPECT_GT(once, 0);
    EXPECT_EQ(schema::changeLogMark(file).first, before.first + once);
    schema::trimChangeLog(file);
    EXPECT_EQ(schema::changeLogMark(file).first, before.last - schema::kChangesKept + 1);
    EXPECT_EQ(rows(), schema::kChangesKept);
}

// A file whose triggers an earlier build made (a trigger of the same name
// written otherwise, one missing) gets this build's: each logs once.
TEST_F(ChangeLogTest, TheTriggersOfAnEarlierBuildAreMadeAgainAsThisBuildWritesThem)
{
    readKey();
    platform::db::SqliteDatabase& file = db.connection().database();
    const QString made = QStringLiteral(
        "SELECT group_concat(name || ':' || sql, '|') FROM (SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' "
        "AND name LIKE 'REGISTRO_CAMBIOS_%' ORDER BY name)");
    const QString ours = platform::CStr(file.query(made).value(0, 0));
    file.execute(QStringLiteral("DROP TRIGGER REGISTRO_CAMBIOS_LINEA_CAMBIADA"));
    file.execute(QStringLiteral("DROP TRIGGER REGISTRO_CAMBIOS_LINEA_CLAVE_CAMBIADA"));
    file.execute(QStringLiteral(
        "CREATE TRIGGER REGISTRO_CAMBIOS_LINEA_CAMBIADA AFTER UPDATE OF NUNID_FACTPAGDET ON FACTURAS_PAGADORES_DETALLES "
        "BEGIN INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO) VALUES ('D', OLD.COD_EMPRESA, "
        "OLD.COD_CTO); INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO) VALUES ('D', NEW.COD_EMPRESA, "
        "NEW.COD_CTO); END"));
    EXPECT_FALSE(schema::changeLogMark(file).whole);
    schema::keepChangeLog(file);
    EXPECT_TRUE(schema::changeLogMark(file).whole);
    EXPECT_EQ(platform::CStr(file.query(made).value(0, 0)), ours);
    const qint64 before = lastLogged(db);
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NUNID_FACTPAGDET = 3"));
    EXPECT_EQ(logged(db, before), QStringList{QStringLiteral("D ") + invoice("00001")});
}

// Each connection's opening and each round of a remittance's check read
// where the log stands: its ends are found through its key, never by
// reading the whole log (up to twice kChangesKept rows).
TEST_F(ChangeLogTest, WhereTheLogStandsIsReadWithoutScanningIt)
{
    platform::db::SqliteDatabase& file = db.connection().database();
    testsupport::StatementLog log(file.handle());
    ASSERT_TRUE(schema::changeLogMark(file).whole);
    ASSERT_GT(log.naming(QStringLiteral("REGISTRO_CAMBIOS")), 0);
    static const QRegularExpression scan(QStringLiteral("SCAN (main\\.)?REGISTRO_CAMBIOS\\b"));
    for (const QString& sql : log.statements()) {
        const QString plan = testsupport::queryPlan(file.handle(), sql);
        EXPECT_FALSE(plan.contains(scan)) << sql.toStdString() << "\n" << plan.toStdString();
    }
}

} // namespace
