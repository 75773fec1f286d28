/*
 * Checks the SQL functions, aggregates and JETTEXT collation that registerJetExtensions installs,
 * using a fresh in-memory SQLite database for each test. The fixture runs SQL and turns every
 * result value into a tagged string (NULL, i:, r:, t:, b:), so tests compare text and still tell
 * an integer from a real or from text. expectScalars needs exactly one row per statement.
 * expectErrors steps a statement to its end and compares SQLite's error message. Later tests build
 * tables to check grouping and ordering under the collation, per-invoice money rounding, and that
 * runtime errors leave the connection usable.
 */
#include "platform/db/JetFunctions.h"

#include "platform/Clock.h"
#include "platform/DateValue.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <sqlite3.h>
#include <vector>

using platform::db::registerJetExtensions;

namespace {

// An in-memory database with the Jet functions and collation.
class JetSqlTest : public ::testing::Test {
protected:
    // The ASSERT stops SetUp if the open fails, so no test body runs on a null handle.
    // Registration must happen before any statement names a jet_ function or the JETTEXT
    // collation.
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        registerJetExtensions(db_);
    }
    // Every helper finalizes its statements before returning, so no prepared statement is left
    // open when the connection closes here.
    void TearDown() override { sqlite3_close(db_); }

    // Runs one or more semicolon-separated statements and ignores their rows. A failure is
    // recorded as a non-fatal expectation that quotes the SQL and SQLite's message, and the test
    // keeps going.
    void exec(const char* sql)
    {
        // sqlite3_exec allocates the message only on error; sqlite3_free is a no-op on the null
        // left after a success.
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

    // Result code of a statement expected to fail.
    int execCode(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // Every row, each value written as "NULL", "i:<integer>", "r:<real>",
    // "t:<text>" or "b:<hex>", values separated by "|".
    QStringList rows(const char* sql)
    {
        QStringList out;
        sqlite3_stmt* statement = nullptr;
        // A length of -1 makes SQLite read up to the terminating zero, and the null tail pointer
        // means only the first statement is prepared.
        const int prepared = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        EXPECT_EQ(prepared, SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
        // The expectation above already logged the failure, so an empty list is returned without
        // touching the statement.
        if (prepared != SQLITE_OK)
            return out;
        int rc;
        // Stepping stops at the first code that is not SQLITE_ROW. A runtime error raised by a
        // function therefore ends the loop early and is caught by the SQLITE_DONE check below, not
        // hidden as missing rows.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values << render(statement, i);
            // A row holding 1 and NULL becomes "i:1|NULL".
            out << values.join(u'|');
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        return out;
    }

    // A count other than one gives a marker such as "<0 rows>" or "<3 rows>". That never equals an
    // expected value, so the mismatch shows in the assertion instead of reading from an empty
    // list.
    QString scalar(const char* sql)
    {
        const QStringList all = rows(sql);
        return all.size() == 1 ? all.front() : QStringLiteral("<%1 rows>").arg(all.size());
    }

    // The error message of a statement that must fail while running.
    QString errorOf(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        // A prepare failure returns a marked text, distinct from a runtime message, so a typo in a
        // test's SQL cannot pass as the expected error.
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            return QStringLiteral("<prepare failed: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db_)));
        int rc;
        // Rows are read and dropped; only the code that ends stepping matters.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        // A statement that runs to completion gives "<no error>", which never matches an expected
        // message. The connection's message is read before the statement is finalized.
        QString message = rc == SQLITE_DONE ? QStringLiteral("<no error>") : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        return message;
    }

    // Chooses the tag from SQLite's storage class of the column value, so 3, 3.0 and '3' render as
    // "i:3", "r:3" and "t:3".
    static QString render(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL: return QStringLiteral("NULL");
        case SQLITE_INTEGER: return QStringLiteral("i:%1").arg(sqlite3_column_int64(statement, column));
        // 15 significant digits in 'g' form show 0.1 + 0.2 as 0.3. Very small magnitudes switch to
        // exponent form, as in "r:-5e-05". Tests that need the exact double compare with = inside
        // SQL instead.
        case SQLITE_FLOAT: return QStringLiteral("r:%1").arg(sqlite3_column_double(statement, column), 0, 'g', 15);
        case SQLITE_BLOB: {
            // The length comes from sqlite3_column_bytes, read after the blob pointer, and bounds
            // the copy. The bytes are written as lowercase hex, as "b:0304".
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
            return "b:" + QString::fromLatin1(QByteArray(data, sqlite3_column_bytes(statement, column)).toHex());
        }
        default:
            // The default case covers SQLITE_TEXT. The text is read as UTF-8, so accented letters
            // come back intact, as "t:ÑANDÚ".
            return "t:" + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        }
    }

    // One SQL statement and its expected rendering: the single row for expectScalars, or the error
    // message for expectErrors.
    struct Case {
        const char* sql;
        const char* expected;
    };
    // SCOPED_TRACE attaches the SQL to any failure, and EXPECT_EQ lets every case run after one
    // fails, so one report names every bad statement.
    void expectScalars(const std::vector<Case>& cases)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            EXPECT_EQ(scalar(c.sql), QString::fromUtf8(c.expected));
        }
    }
    // Same loop as expectScalars, but each statement must end in a runtime error whose message
    // equals the expected text.
    void expectErrors(const std::vector<Case>& cases)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            EXPECT_EQ(errorOf(c.sql), QString::fromUtf8(c.expected));
        }
    }

    // Owned by the fixture: opened in SetUp and closed in TearDown.
    sqlite3* db_ = nullptr;
};

} // namespace

// jet_concat treats a single NULL operand as empty text but returns NULL when both are NULL.
// Numbers become text with a comma as the decimal mark, and a whole real such as 2012.0 is written
// without a fraction.
TEST_F(JetSqlTest, ConcatenationTreatsNullAsEmptyAndWritesNumbersInSpanish)
{
    expectScalars({
        {"SELECT jet_concat(NULL, 'a')", "t:a"},
        {"SELECT jet_concat('a', NULL)", "t:a"},
        {"SELECT jet_concat(NULL, NULL)", "NULL"},
        {"SELECT jet_concat('AÑO -> ', 2012)", "t:AÑO -> 2012"},
        {"SELECT jet_concat('x', 2.5)", "t:x2,5"},
        {"SELECT jet_concat(2012.0, '')", "t:2012"},
        {"SELECT jet_concat(-1, 0)", "t:-10"},
        // [APELLIDO1] & ' ' & [APELLIDO2] & ', ' & [NOMBRE] with a Null second surname
        {"SELECT jet_concat(jet_concat(jet_concat(jet_concat('GARCIA', ' '), NULL), ', '), 'ANA')",
         "t:GARCIA , ANA"},
    });
}

TEST_F(JetSqlTest, Arithmetic)
{
    expectScalars({
        {"SELECT jet_div(21, 100)", "r:0.21"},
        {"SELECT jet_div(1, 4)", "r:0.25"},
        {"SELECT jet_div(NULL, 4)", "NULL"},
        {"SELECT jet_div(4, NULL)", "NULL"},
        {"SELECT jet_intdiv(7, 2)", "i:3"},
        {"SELECT jet_intdiv(7.5, 2)", "i:4"}, // 7.5 rounds to 8
        {"SELECT jet_intdiv(6.5, 2)", "i:3"}, // 6.5 rounds to 6
        {"SELECT jet_intdiv(-7, 2)", "i:-3"},
        {"SELECT jet_mod(7, 3)", "i:1"},
        {"SELECT jet_mod(-7, 3)", "i:-1"},
        {"SELECT jet_mod(5.5, 2)", "i:0"},
        {"SELECT jet_pow(2, 10)", "r:1024"},
        {"SELECT jet_pow(4, 0.5)", "r:2"},
        // Halves away from zero on the decimal digits, not on the stored double.
        {"SELECT jet_roundhalfaway(0.605, 2)", "r:0.61"},
        {"SELECT jet_roundhalfaway(-0.605, 2)", "r:-0.61"},
        {"SELECT jet_roundhalfaway(1.005, 2)", "r:1.01"},
        {"SELECT jet_roundhalfaway(0.12705, 2)", "r:0.13"},
        {"SELECT jet_roundhalfaway(0.6049, 2)", "r:0.6"},
        {"SELECT jet_roundhalfaway('2,5', 0)", "r:3"},
        {"SELECT jet_roundhalfaway(NULL, 2)", "NULL"},
    });
    // Errors surface as SQLite runtime errors carrying fixed Spanish messages. jet_mod(1, 0.4) is
    // a division by zero because the divisor rounds to 0. A negative digit count for
    // jet_roundhalfaway, text that is no number in jet_div, and results too large for jet_pow or
    // jet_intdiv are also errors rather than NULL.
    expectErrors({
        {"SELECT jet_roundhalfaway(1, -1)", "Argumento o llamada a procedimiento no válida"},
        {"SELECT jet_div(1, 0)", "División por cero"},
        {"SELECT jet_intdiv(1, 0)", "División por cero"},
        {"SELECT jet_mod(1, 0.4)", "División por cero"}, // 0.4 rounds to 0
        {"SELECT jet_div('abc', 2)", "No coinciden los tipos"},
        {"SELECT jet_pow(10, 400)", "Desbordamiento"},
        {"SELECT jet_intdiv(3000000000, 1)", "Desbordamiento"},
    });
}

TEST_F(JetSqlTest, FormatPatternsAndDates)
{
    // '#,##0.00' groups thousands with '.' and separates decimals with ','. '0' pads with zeros,
    // and '@' places the characters of a text one by one. Date codes read ISO date text. With no
    // pattern or a NULL pattern, the value gets its general form: 2,5 for a real, dd/mm/yyyy for a
    // date.
    expectScalars({
        {"SELECT jet_format(1234.5, '#,##0.00 €')", "t:1.234,50 €"},
        {"SELECT jet_format(3, '00')", "t:03"},
        {"SELECT jet_format('20851234561234567890', '@@@@-@@@@-@@-@@@@@@@@@@')", "t:2085-1234-56-1234567890"},
        {"SELECT jet_format(NULL, '00')", "NULL"},
        {"SELECT jet_format(2.5)", "t:2,5"},
        {"SELECT jet_format(7, NULL)", "t:7"},
        {"SELECT jet_format('2012-03-05', 'dd/mm/yyyy')", "t:05/03/2012"},
        {"SELECT jet_format('2012-03-05 17:30:00', 'hh:nn')", "t:17:30"},
        {"SELECT jet_format('2012-03-05')", "t:05/03/2012"},
        {"SELECT jet_format('GARCIA', '>')", "t:GARCIA"},
    });
    // The NULL row checks that jet_format passes NULL through in each column. 0.125 under '0.00'
    // shows 0,13, so a half cent goes up there.
    exec("CREATE TABLE f (FECHA DATE, IMPORTE REAL);"
         "INSERT INTO f VALUES ('2012-03-05', 1234.5), ('2012-12-25', 0.125), (NULL, NULL);");
    EXPECT_EQ(rows("SELECT jet_format(FECHA, 'dd/mm/yy'), jet_format(IMPORTE, '#,##0.00 €') FROM f"),
              QStringList({"t:05/03/12|t:1.234,50 €", "t:25/12/12|t:0,13 €", "NULL|NULL"}));
}

TEST_F(JetSqlTest, StringFunctions)
{
    // Positions are 1-based. jet_mid('abcdef', 2, 3) starts at the second character, and jet_instr
    // with a leading number starts searching there, so from 4 it finds the second 'c' at 6.
    // Lengths count characters, not bytes. A number is measured by its text (12.5 has 4).
    // jet_len(NULL) = 0 is NULL, not false.
    expectScalars({
        {"SELECT jet_len(NULL)", "NULL"},
        {"SELECT jet_len('abc  ')", "i:5"},
        {"SELECT jet_len(12.5)", "i:4"},
        {"SELECT jet_len(NULL) = 0", "NULL"},
        {"SELECT jet_left('Muñoz', 3)", "t:Muñ"},
        {"SELECT jet_left('abc', NULL)", "NULL"},
        {"SELECT jet_right('abc', 5)", "t:abc"},
        {"SELECT jet_mid('abcdef', 2, 3)", "t:bcd"},
        {"SELECT jet_mid('abcdef', 3)", "t:cdef"},
        {"SELECT jet_ucase('ñandú')", "t:ÑANDÚ"},
        {"SELECT jet_lcase('ÁRBOL')", "t:árbol"},
        {"SELECT jet_trim('  a b  ')", "t:a b"},
        {"SELECT jet_ltrim('  a ')", "t:a "},
        {"SELECT jet_rtrim('  a ')", "t:  a"},
        {"SELECT jet_instr('abcabc', 'c')", "i:3"},
        {"SELECT jet_instr(4, 'abcabc', 'c')", "i:6"},
        {"SELECT jet_space(3)", "t:   "},
        {"SELECT jet_replace('a-b-c', '-', '/')", "t:a/b/c"},
    });
    // A start of 0 or a negative length is an error, not an empty result.
    expectErrors({
        {"SELECT jet_mid('abc', 0)", "Argumento o llamada a procedimiento no válida"},
        {"SELECT jet_left('abc', -1)", "Argumento o llamada a procedimiento no válida"},
    });
}

TEST_F(JetSqlTest, Conversions)
{
    // jet_cint rounds halves to even (2.5 to 2, 3.5 to 4, -2.5 to -2). Text is read with ',' as
    // the decimal mark, so jet_clng('1.234') is 1234. Text that holds no number gives NULL rather
    // than an error. jet_cbool gives -1 for true. jet_cdate accepts day/month/year text, ISO text
    // or a serial number and writes ISO text.
    expectScalars({
        {"SELECT jet_cint(2.5)", "i:2"},
        {"SELECT jet_cint(3.5)", "i:4"},
        {"SELECT jet_cint(-2.5)", "i:-2"},
        {"SELECT jet_cint('0012')", "i:12"},
        {"SELECT jet_cint('12,5')", "i:12"},
        {"SELECT jet_cint('abc')", "NULL"},
        {"SELECT jet_cint(NULL)", "NULL"},
        {"SELECT jet_cint(32767.4)", "i:32767"},
        {"SELECT jet_clng('1.234')", "i:1234"},
        {"SELECT jet_clng('x')", "NULL"},
        {"SELECT jet_cdbl('12,5')", "r:12.5"},
        {"SELECT jet_cdbl('x')", "NULL"},
        {"SELECT jet_cstr(2.5)", "t:2,5"},
        {"SELECT jet_cstr(7)", "t:7"},
        {"SELECT jet_val('12.5abc')", "r:12.5"},
        {"SELECT jet_val(' 1 2')", "r:12"},
        {"SELECT jet_val(7)", "i:7"},
        {"SELECT jet_cbool('Verdadero')", "i:-1"},
        {"SELECT jet_cbool(0)", "i:0"},
        {"SELECT jet_cbool('abc')", "NULL"},
        {"SELECT jet_cdate('25/12/2012')", "t:2012-12-25"},
        {"SELECT jet_cdate('2012-03-05 17:30:00')", "t:2012-03-05 17:30:00"},
        {"SELECT jet_cdate(40973)", "t:2012-03-05"},
        {"SELECT jet_cdate('nada')", "NULL"},
    });
    // Overflow is judged after rounding: 32767.4 fits, but 32767.5 rounds to the even 32768 and
    // fails. Likewise 2147483647.5 rounds to 2147483648 for jet_clng.
    expectErrors({
        {"SELECT jet_cint(32767.5)", "Desbordamiento"},
        {"SELECT jet_cint('40000')", "Desbordamiento"},
        {"SELECT jet_clng(2147483647.5)", "Desbordamiento"},
    });
}

// jet_cint gives NULL for 'A001' and MAX skips NULLs, so that key neither wins nor stops the
// query. When it is the only row, MAX is NULL.
TEST_F(JetSqlTest, MaxOfCIntSkipsTextsThatAreNoNumbers)
{
    exec("CREATE TABLE n (NUM_FACT VARCHAR(4) COLLATE JETTEXT);"
         "INSERT INTO n VALUES ('0001'), ('0012'), ('A001'), (NULL), ('0003');");
    EXPECT_EQ(scalar("SELECT MAX(jet_cint(NUM_FACT)) FROM n"), "i:12");
    EXPECT_EQ(scalar("SELECT MAX(jet_cint(NUM_FACT)) FROM n WHERE NUM_FACT = 'A001'"), "NULL");
}

TEST_F(JetSqlTest, NullHandlingAndIIf)
{
    // jet_nz with one argument turns NULL into empty text. jet_isnull answers -1 for true. jet_iif
    // takes NULL and 0 as false and any other number, even 0.5, as true, choosing between its
    // second and third arguments.
    expectScalars({
        {"SELECT jet_nz(NULL)", "t:"},
        {"SELECT jet_nz(NULL, 0)", "i:0"},
        {"SELECT jet_nz('a', 'b')", "t:a"},
        {"SELECT jet_isnull(NULL)", "i:-1"},
        {"SELECT jet_isnull(0)", "i:0"},
        {"SELECT jet_iif(NULL, 'a', 'b')", "t:b"},
        {"SELECT jet_iif(-1, 'a', 'b')", "t:a"},
        {"SELECT jet_iif(0, 'a', NULL)", "NULL"},
        {"SELECT jet_iif(0.5, 1, 2)", "i:1"},
    });
}

TEST_F(JetSqlTest, DateFunctions)
{
    // Date parts accept ISO text, day/month/year text or a serial number. jet_weekday counts from
    // Sunday as 1 unless a first-day argument is given; 2 makes Monday 1. Overflowing parts roll
    // over: February 30, 2012 is March 1. A month added to January 31 stops at the leap day.
    expectScalars({
        {"SELECT jet_year('2012-03-05')", "i:2012"},
        {"SELECT jet_month('2012-03-05')", "i:3"},
        {"SELECT jet_day('2012-03-05')", "i:5"},
        {"SELECT jet_hour('2012-03-05 17:30:15')", "i:17"},
        {"SELECT jet_minute('2012-03-05 17:30:15')", "i:30"},
        {"SELECT jet_second('2012-03-05 17:30:15')", "i:15"},
        {"SELECT jet_year('25/12/2012')", "i:2012"},
        {"SELECT jet_year(40973)", "i:2012"},
        {"SELECT jet_year(NULL)", "NULL"},
        {"SELECT jet_weekday('2012-03-05')", "i:2"}, // a Monday, weeks from Sunday
        {"SELECT jet_weekday('2012-03-05', 2)", "i:1"},
        {"SELECT jet_dateserial(2012, 2, 30)", "t:2012-03-01"},
        {"SELECT jet_dateadd('m', 1, '2012-01-31')", "t:2012-02-29"},
        {"SELECT jet_dateadd('h', 2, '2012-03-05 23:00:00')", "t:2012-03-06 01:00:00"},
        {"SELECT jet_datediff('d', '2012-03-01', '2012-03-05')", "i:4"},
        {"SELECT jet_datediff('yyyy', '2011-12-31', '2012-01-01')", "i:1"},
        {"SELECT jet_datepart('q', '2012-05-01')", "i:2"},
    });
    // Text that is no date is a type mismatch here, unlike jet_cdate, which returns NULL for it.
    // An unknown interval code is an invalid argument.
    expectErrors({
        {"SELECT jet_year('abc')", "No coinciden los tipos"},
        {"SELECT jet_dateadd('x', 1, '2012-01-31')", "Argumento o llamada a procedimiento no válida"},
    });
}

TEST_F(JetSqlTest, ClockFunctionsReadThePlatformClock)
{
    // platform::ScopedClock fixes the time that jet_now, jet_date and jet_time read. The later
    // set() must change jet_date's next result, so the clock is read when a statement runs, not
    // when the functions are registered. jet_time keeps only the time, on the day 1899-12-30.
    platform::ScopedClock clock(platform::DateValue(QDate(2012, 3, 5), QTime(17, 30, 15)));
    EXPECT_EQ(scalar("SELECT jet_now()"), "t:2012-03-05 17:30:15");
    EXPECT_EQ(scalar("SELECT jet_date()"), "t:2012-03-05");
    EXPECT_EQ(scalar("SELECT jet_time()"), "t:1899-12-30 17:30:15");
    clock.set(platform::DateValue(QDate(2013, 1, 2), QTime(8, 0)));
    EXPECT_EQ(scalar("SELECT jet_date()"), "t:2013-01-02");
}

TEST_F(JetSqlTest, LikeFunction)
{
    // jet_like ignores case but not accents, so Ñ does not match n. '*' matches any run and '#' a
    // digit. A number is matched by its text, and NULL on either side gives NULL.
    expectScalars({
        {"SELECT jet_like('Muñoz', 'MUÑ*')", "i:1"},
        {"SELECT jet_like('Munoz', 'MUÑ*')", "i:0"},
        {"SELECT jet_like(NULL, '*')", "NULL"},
        {"SELECT jet_like('a', NULL)", "NULL"},
        {"SELECT jet_like(12345, '*23*')", "i:1"},
        {"SELECT jet_like('A1', 'a#')", "i:1"},
    });
    // Many rows through one statement (the pattern is read once).
    exec("CREATE TABLE p (NOMBRE VARCHAR(20) COLLATE JETTEXT);"
         "INSERT INTO p VALUES ('GARCÍA'), ('garcía'), ('García López'), ('Garcia'), ('Pérez'), (NULL);");
    // 'garcí*' matches GARCÍA, garcía and García López but not Garcia. The NULL row drops out
    // because WHERE discards a NULL condition.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM p WHERE jet_like(NOMBRE, 'garcí*')"), "i:3");
    // The range [f-h] also ignores case: all four names starting with g or G match, Pérez does
    // not.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM p WHERE jet_like(NOMBRE, '[f-h]*')"), "i:4");
}

TEST_F(JetSqlTest, FirstAndLastKeepTheRowValuesIncludingNull)
{
    // GROUP BY on the JETTEXT column puts 'A' and 'a' in one group of three rows. There jet_first
    // and jet_last return the first and last value read, NULL included, for text and blob columns
    // alike, unlike MIN and MAX.
    exec("CREATE TABLE l (GRUPO VARCHAR(5) COLLATE JETTEXT, V VARCHAR(20), B BLOB);"
         "INSERT INTO l VALUES ('A', NULL, x'01'), ('a', 'segundo', x'02'), ('A', 'tercero', x'0304'),"
         "('B', 'único y primero', NULL), ('B', NULL, NULL), ('C', 'solo', x'05');");
    EXPECT_EQ(rows("SELECT jet_ucase(GRUPO), jet_first(V), jet_last(V), jet_first(B), jet_last(B), COUNT(*) "
                   "FROM l GROUP BY GRUPO ORDER BY GRUPO"),
              QStringList({"t:A|NULL|t:tercero|b:01|b:0304|i:3", "t:B|t:único y primero|NULL|NULL|NULL|i:2",
                           "t:C|t:solo|t:solo|b:05|b:05|i:1"}));
    // With no rows jet_first is NULL. Without GROUP BY the whole table is one group, so jet_last
    // gives the last row's 'solo'.
    EXPECT_EQ(scalar("SELECT jet_first(V) FROM l WHERE 0"), "NULL");
    EXPECT_EQ(scalar("SELECT jet_last(V) FROM l"), "t:solo");
}

TEST_F(JetSqlTest, FirstAndLastFollowReadOrderInLargeInterleavedGroups)
{
    // Rows of three groups interleaved; the grouping sort must not reorder a group's rows.
    exec("CREATE TABLE s (G VARCHAR(5) COLLATE JETTEXT, SEQ INTEGER);"
         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 30000) "
         "INSERT INTO s SELECT CASE (i * 7) % 3 WHEN 0 THEN 'x' WHEN 1 THEN 'Y' ELSE 'z' END, i FROM c;");
    // (i * 7) % 3 cycles through the three groups, so each group's rows are spread over all 30000
    // inserted rows. SEQ rises in read order, so first = MIN and last = MAX, each rendered i:1,
    // only if the grouping keeps each group's rows in read order.
    EXPECT_EQ(rows("SELECT jet_first(SEQ) = MIN(SEQ), jet_last(SEQ) = MAX(SEQ) FROM s GROUP BY G"),
              QStringList({"i:1|i:1", "i:1|i:1", "i:1|i:1"}));
}

TEST_F(JetSqlTest, ErrorsInsideAggregatesAndWhereDoNotEscape)
{
    // The second row makes 1 / 0 fail inside SUM. In the WHERE clause, 0 * 40000 converts fine but
    // 1 * 40000 is past jet_cint's range. Each error becomes the statement's error.
    exec("CREATE TABLE z (X INTEGER); INSERT INTO z VALUES (1), (0);");
    EXPECT_EQ(errorOf("SELECT SUM(jet_div(1, X)) FROM z"), "División por cero");
    EXPECT_EQ(errorOf("SELECT * FROM z WHERE jet_cint(X * 40000) > 0"), "Desbordamiento");
    // The connection stays usable.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM z"), "i:2");
}

TEST_F(JetSqlTest, TextColumnsCompareAsJet)
{
    // JETTEXT ignores case and trailing spaces but not accents. So 'ANA' and 'ana  ' collide with
    // 'ana' on the primary key and the insert fails with SQLITE_CONSTRAINT, while 'ána' is a
    // separate key.
    exec("CREATE TABLE t (K VARCHAR(10) COLLATE JETTEXT PRIMARY KEY, N INTEGER);"
         "INSERT INTO t VALUES ('ana', 1), ('Ángel', 2), ('nube', 3), ('ÑANDÚ', 4), ('oso', 5), ('b', 6), ('ána', 7);");
    // 'ANA' and 'ana' are the same key; so is a padded 'ana  '; 'ána' is another.
    EXPECT_EQ(execCode("INSERT INTO t VALUES ('ANA', 8)"), SQLITE_CONSTRAINT);
    EXPECT_EQ(execCode("INSERT INTO t VALUES ('ana  ', 8)"), SQLITE_CONSTRAINT);

    // Lookups go through the same collation, so 'ñandú' finds 'ÑANDÚ' and 'OSO   ' finds 'oso'.
    // 'angel' does not find 'Ángel' because the accent counts.
    EXPECT_EQ(scalar("SELECT N FROM t WHERE K = 'ñandú'"), "i:4");
    EXPECT_EQ(scalar("SELECT N FROM t WHERE K = 'OSO   '"), "i:5");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM t WHERE K = 'ángel'"), "i:1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM t WHERE K = 'angel'"), "i:0");
    // In the order, an accented letter follows its plain form (ana, ána, Ángel) and Ñ follows N.
    EXPECT_EQ(rows("SELECT K FROM t ORDER BY K"),
              QStringList({"t:ana", "t:ána", "t:Ángel", "t:b", "t:nube", "t:ÑANDÚ", "t:oso"}));
    // MAX and MIN use the column's collation, so 'oso' beats 'ÑANDÚ' even though Ñ's first UTF-8
    // byte is larger than 'o'.
    EXPECT_EQ(scalar("SELECT MAX(K) FROM t"), "t:oso");
    EXPECT_EQ(scalar("SELECT MIN(K) FROM t WHERE K > 'nube'"), "t:ÑANDÚ");

    exec("CREATE TABLE g (NOMBRE VARCHAR(20) COLLATE JETTEXT, IMPORTE REAL);"
         "INSERT INTO g VALUES ('García', 1), ('GARCÍA', 2), ('garcía  ', 4), ('Garcia', 8), ('0010', 0), "
         "('0009', 0), ('0100', 0);");
    // García, GARCÍA and 'garcía  ' form one group summing 1 + 2 + 4 = 7, apart from Garcia with
    // 8. Any row's spelling may represent a group, so the output is trimmed and uppercased before
    // comparing.
    EXPECT_EQ(rows("SELECT jet_trim(jet_ucase(NOMBRE)), SUM(IMPORTE) FROM g WHERE jet_like(NOMBRE, 'g*') GROUP BY NOMBRE "
                   "ORDER BY NOMBRE"),
              QStringList({"t:GARCIA|r:8", "t:GARCÍA|r:7"}));
    // The three García spellings count once, so the distinct names are that group, Garcia and the
    // three digit strings: 5.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT DISTINCT NOMBRE FROM g)"), "i:5");
    // Digit strings compare as text, so among those below 'A' the largest is '0100'.
    EXPECT_EQ(scalar("SELECT MAX(NOMBRE) FROM g WHERE NOMBRE < 'A'"), "t:0100");
    // 'GARCIA' equals 'Garcia' under the column's collation, so the union still has 5 rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT NOMBRE FROM g UNION SELECT 'GARCIA')"), "i:5");
}

TEST_F(JetSqlTest, SumAddsInvoiceAmountsExactlyAndTheyRoundToBasePlusVatIsTotal)
{
    // An invoice's lines through the totals' expressions (VAT included:
    // base A/(1+R), VAT A/(1+R)*R, total A; VAT added: A, A*R, A+A*R;
    // exempt: no division). Each sum is the double nearest to the exact sum
    // of the values' shortest decimal forms, and shows, rounded once, as
    // base + VAT = total.
    struct Case {
        const char* name;
        const char* kind; // "incl", "add" or "exempt"
        // The unit price. It is written into the INSERT with 17 significant digits, so SQLite
        // reads back the same double.
        double price;
        // How many identical lines the invoice gets; the sums run over all of them.
        int lines;
        const char* exactBase; // the double nearest to the exact sum
        const char* exactVat;
        const char* exactTotal;
        // base, vat and total are the expected '0.00' renderings. They are also read as cents to
        // check that base plus VAT equals total.
        const char* base;
        const char* vat;
        const char* total;
    };
    const std::vector<Case> cases = {
        {"0,49 VAT included", "incl", 0.49, 1, "0.4049586776859504", "0.08504132231404958", "0.49", "0,40", "0,09", "0,49"},
        {"1,70 VAT included", "incl", 1.70, 1, "1.4049586776859504", "0.29504132231404956", "1.7", "1,40", "0,30", "1,70"},
        {"2,91 VAT included", "incl", 2.91, 1, "2.4049586776859506", "0.5050413223140496", "2.91", "2,40", "0,51", "2,91"},
        {"4,12 VAT included", "incl", 4.12, 1, "3.4049586776859506", "0.7150413223140496", "4.12", "3,40", "0,72", "4,12"},
        {"10 lines of 0,17", "incl", 0.17, 10, "1.4049586776859504", "0.2950413223140496", "1.7", "1,40", "0,30", "1,70"},
        {"7 lines of 0,07", "incl", 0.07, 7, "0.40495867768595045", "0.0850413223140496", "0.49", "0,40", "0,09", "0,49"},
        {"3 lines of 0,97", "incl", 0.97, 3, "2.4049586776859506", "0.5050413223140495", "2.91", "2,40", "0,51", "2,91"},
        {"4 lines of 1,03", "incl", 1.03, 4, "3.4049586776859506", "0.7150413223140496", "4.12", "3,40", "0,72", "4,12"},
        {"121 lines of 0,49", "incl", 0.49, 121, "49", "10.29", "59.29", "49,00", "10,29", "59,29"},
        {"0,595 VAT added", "add", 0.595, 1, "0.595", "0.12494999999999999", "0.71995", "0,60", "0,12", "0,72"},
        {"3 lines of 0,595", "add", 0.595, 3, "1.785", "0.37484999999999996", "2.15985", "1,79", "0,37", "2,16"},
        {"101 lines of 0,50", "add", 0.5, 101, "50.5", "10.605", "61.105", "50,50", "10,61", "61,11"},
        {"exempt", "exempt", 1.70, 3, "5.1", "0", "5.1", "5,10", "0,00", "5,10"},
        {"a credit, VAT included", "incl", -1.70, 1, "-1.4049586776859504", "-0.29504132231404956", "-1.7", "-1,40", "-0,30", "-1,70"},
        {"a credit, VAT added", "add", -0.5, 1, "-0.5", "-0.105", "-0.605", "-0,50", "-0,11", "-0,61"},
    };
    // Turns a shown amount into cents by dropping the commas: "1,70" becomes 170, "-0,30" becomes
    // "-030", which is -30.
    const auto cents = [](const QString& shown) {
        const QString digits = shown.split(u'|').join(QString());
        return QString(digits).remove(u',').toLongLong();
    };
    // R holds the rate as a percentage. INC and EXE choose which CASE branch each total takes.
    exec("CREATE TABLE l (P REAL, N REAL, R REAL, INC INTEGER, EXE INTEGER)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM l");
        const QString kind = QString::fromLatin1(c.kind);
        // Exempt lines get rate 0, all others 21. INC is 1 only for VAT-included lines and EXE
        // only for exempt ones.
        const QString insert = QStringLiteral("INSERT INTO l VALUES (%1, 1, %2, %3, %4)")
                                   .arg(c.price, 0, 'g', 17)
                                   .arg(kind == "exempt" ? 0 : 21)
                                   .arg(kind == "incl" ? 1 : 0)
                                   .arg(kind == "exempt" ? 1 : 0);
        for (int i = 0; i < c.lines; ++i)
            exec(insert.toUtf8().constData());
        // Three jet_sum aggregates over one scan. The same SQL is wrapped twice below as a
        // subquery, once for exact comparison and once for formatting.
        const QString totals = QStringLiteral(
            "SELECT jet_sum(CASE WHEN INC <> 0 AND EXE = 0 THEN (P*N/(1+R/100)) ELSE (P*N) END) AS B, "
            "jet_sum(CASE WHEN INC <> 0 AND EXE = 0 THEN (P*N/(1+R/100)*(R/100)) ELSE ((P*N)*(R/100)) END) AS V, "
            "jet_sum(CASE WHEN INC <> 0 AND EXE = 0 THEN (P*N) ELSE ((P*N)+(P*N)*(R/100)) END) AS T FROM l");
        // Comparing with = inside SQL checks the doubles bit for bit. render's 15 digits could not
        // tell 0.40495867768595045 from 0.4049586776859504.
        const QString exact = QStringLiteral("SELECT B = %1, V = %2, T = %3 FROM (%4)")
                                  .arg(QString::fromLatin1(c.exactBase), QString::fromLatin1(c.exactVat),
                                       QString::fromLatin1(c.exactTotal), totals);
        EXPECT_EQ(scalar(exact.toUtf8().constData()), "i:1|i:1|i:1");
        const QString shown =
            QStringLiteral("SELECT jet_format(B, '0.00'), jet_format(V, '0.00'), jet_format(T, '0.00') FROM (%1)")
                .arg(totals);
        const QString expected = QStringLiteral("t:%1|t:%2|t:%3").arg(c.base, c.vat, c.total);
        EXPECT_EQ(scalar(shown.toUtf8().constData()), expected);
        // Each expected row must balance in cents by itself, e.g. 40 + 9 = 49 for the 0,49
        // invoice.
        EXPECT_EQ(cents(QString::fromLatin1(c.base)) + cents(QString::fromLatin1(c.vat)),
                  cents(QString::fromLatin1(c.total)));
    }
}

TEST_F(JetSqlTest, SumKeepsIntegersAndSkipsNulls)
{
    exec("CREATE TABLE l (G TEXT, V REAL, N INTEGER)");
    // 101 equal values of 0.5 + 0.5 * 21 / 100.0, that is 0.605. Their sum must equal 61.105
    // exactly and show as 61,11.
    exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 101) "
         "INSERT INTO l SELECT 'A', 0.5 + 0.5 * 21 / 100.0, i FROM k");
    exec("INSERT INTO l VALUES ('B', NULL, NULL)");
    // jet_sum keeps an integer result when every input is an integer (1 to 101 adds to 5151) and
    // gives a real once any input is real. jet_total differs only in returning 0.0 where jet_sum
    // returns NULL.
    expectScalars({
        {"SELECT jet_sum(V) = 61.105, jet_total(V) = 61.105 FROM l WHERE G = 'A'", "i:1|i:1"},
        {"SELECT jet_format(jet_sum(V), '0.00') FROM l WHERE G = 'A'", "t:61,11"},
        // Integers alone keep an integer sum; a mix gives a real.
        {"SELECT jet_sum(N) FROM l WHERE G = 'A'", "i:5151"},
        {"SELECT jet_sum(N + 0.25) FROM l WHERE N <= 2", "r:3.5"},
        // Nulls are skipped; nothing to add gives Null, or 0.0 for jet_total.
        {"SELECT jet_sum(V), jet_total(V) FROM l WHERE G = 'B'", "NULL|r:0"},
        {"SELECT jet_sum(V), jet_total(V) FROM l WHERE 0", "NULL|r:0"},
        // Nothing is read to four places first.
        {"SELECT jet_sum(-0.00005)", "r:-5e-05"},
        {"SELECT jet_sum(V) = 0.3 FROM (SELECT 0.1 AS V UNION ALL SELECT 0.2)", "i:1"},
    });
    // Adding 1 to the largest 64-bit integer raises the overflow error rather than wrapping or
    // switching to a real.
    expectErrors({{"SELECT jet_sum(V) FROM (SELECT 9223372036854775807 AS V UNION ALL SELECT 1)", "Desbordamiento"}});
}

TEST_F(JetSqlTest, MoneyFunctionsSplitLinesExactlyAndRoundEachInvoiceOnce)
{
    // Invoice I: its lines' price, units, rate and the run's flags.
    exec("CREATE TABLE l (I TEXT, P REAL, N REAL, R REAL, E INTEGER, INC INTEGER)");
    exec("INSERT INTO l VALUES "
         "('9,50 at 21 % added', 9.5, 1, 21, 0, 0), "
         "('0,35 at 10 %', 0.35, 1, 10, 0, 0), "
         "('1,5 x 0,35 exempt', 0.35, 1.5, 21, -1, 0), "
         "('7 x 4,50 at 21 %', 4.5, 7, 21, 0, 0), "
         "('0,25 x 38 at 21 %', 38, 0.25, 21, 0, NULL), "
         "('0,15 x 31 at 10 %', 31, 0.15, 10, 0, 0), "
         "('1 x 1,005 VAT included', 1.005, 1, 21, 0, -1), "
         "('101 x 0,605', 0.605, 101, 21, 0, 0), "
         // 0,0025 / 1,1 and 0,003 / 1,1 never end; their exact sum is 0,005.
         "('2 lines at 10 % included, half a cent', 0.0025, 1, 10, 0, -1), "
         "('2 lines at 10 % included, half a cent', 0.003, 1, 10, 0, -1), "
         // With VAT included the total is the prices: 12,625 + 0,505 is charged 12,63 + 0,50.
         "('13,13 at 4 % included', 13.13, 1, 4, 0, -1), "
         "('0,39 at 4 % included', 0.39, 1, 4, 0, -1), "
         // Rounded per rate: 12,63 + 0,50 and 10,85 + 2,28.
         "('two rates included', 13.13, 1, 4, 0, -1), "
         "('two rates included', 13.13, 1, 21, 0, -1)");
    // Ten included lines of 0,17 add to 1,70. Rounded once, that gives base 1,40 and VAT 0,30, the
    // same as one 1,70 line.
    exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10) "
         "INSERT INTO l SELECT '10 x 0,17 VAT included', 0.17, 1, 21, 0, -1 FROM k");
    const QStringList invoices = rows(
        "SELECT I, jet_sumlinebase(P, N, R, E, INC), jet_sumlinevat(P, N, R, E, INC) FROM l GROUP BY I ORDER BY I");
    // Worked examples: for 7 x 4,50 the base is 31,50 and the VAT is 6,615, shown as 6,62. For 101
    // x 0,605 the base is 61,105, shown as 61,11, and the VAT is 12,83205, shown as 12,83.
    EXPECT_EQ(invoices, QStringList({
                            "t:0,15 x 31 at 10 %|r:4.65|r:0.47",
                            "t:0,25 x 38 at 21 %|r:9.5|r:2",
                            "t:0,35 at 10 %|r:0.35|r:0.04",
                            "t:0,39 at 4 % included|r:0.38|r:0.01",
                            "t:1 x 1,005 VAT included|r:0.83|r:0.18",
                            "t:1,5 x 0,35 exempt|r:0.53|r:0",
                            "t:10 x 0,17 VAT included|r:1.4|r:0.3",
                            "t:101 x 0,605|r:61.11|r:12.83",
                            "t:13,13 at 4 % included|r:12.63|r:0.5",
                            "t:2 lines at 10 % included, half a cent|r:0.01|r:0",
                            "t:7 x 4,50 at 21 %|r:31.5|r:6.62",
                            "t:9,50 at 21 % added|r:9.5|r:2",
                            "t:two rates included|r:23.48|r:2.78",
                        }));
    // For 13,13 at 4 % included, the base 12,625 rounds to 12,63, so the VAT is 13,13 - 12,63 =
    // 0,50. For 1,005 at 21 % included, the charge counts as 1,01 and the base as 0,83, giving VAT
    // 0,18. jet_cents rounds half a cent away from zero.
    expectScalars({
        // A line's own values, unrounded.
        {"SELECT jet_linebase(4.5, 7, 21, 0, 0), jet_linevat(9.5, 1, 21, 0, 0), jet_linetotal(9.5, 1, 21, 0, 0)",
         "r:31.5|r:1.995|r:11.495"},
        {"SELECT jet_linebase(1.7, 1, 21, 0, 1) = 1.4049586776859504, jet_linetotal(1.7, 1, 21, 0, 1)", "i:1|r:1.7"},
        // But a VAT-included line's VAT is what it charges: total less base, in cents.
        {"SELECT jet_linebase(13.13, 1, 4, 0, 1), jet_linevat(13.13, 1, 4, 0, 1), jet_linetotal(13.13, 1, 4, 0, 1)",
         "r:12.625|r:0.5|r:13.13"},
        {"SELECT jet_linevat(1.005, 1, 21, 0, 1), jet_linevat(1.005, 1, 21, -1, 1)", "r:0.18|r:0"},
        // An amount on account counts at its cents.
        {"SELECT jet_cents(0.005), jet_cents(-0.005), jet_cents(0.004), jet_cents(NULL), jet_cents('x')",
         "r:0.01|r:-0.01|r:0|NULL|NULL"},
        // An exempt line needs no rate; any other Null gives Null.
        {"SELECT jet_linevat(1, 1, NULL, 1, 0), jet_linebase(NULL, 1, 21, 0, 0), jet_linevat(1, 1, NULL, 0, 0)",
         "r:0|NULL|NULL"},
        {"SELECT jet_sumlinebase(P, N, R, E, INC) FROM l WHERE 0", "NULL"},
        {"SELECT jet_lineamount(4.5, 7), jet_lineamount(0.35, 1.5), jet_lineamount(NULL, 1)", "r:31.5|r:0.525|NULL"},
        {"SELECT jet_exactdiff(0.31, 0.3), jet_exactdiff(11.5, NULL), jet_exactdiff(11.5, 'x')", "r:0.01|NULL|NULL"},
        // A text that holds no number is no value; the base of a line whose
        // VAT is added needs no rate.
        {"SELECT jet_linebase('x', 1, 21, 0, 0), jet_linebase(2, 1, 'x', 0, 0), jet_linevat(2, 1, 'x', 0, 0)",
         "NULL|r:2|NULL"},
    });
}

// A line's share, given B, the amount of its invoice's lines before it, is the rounded value up to
// and including the line less the rounded value before it. So each invoice's shares add down to
// its rounded totals, and each line's base plus VAT is its total.
TEST_F(JetSqlTest, LineSharesAddUpAcrossAndDownToWhatTheirInvoiceCharges)
{
    // Invoice I's lines in order O: price, units, rate and the run's flags.
    exec("CREATE TABLE l (I TEXT, O INTEGER, P REAL, N REAL, R REAL, E INTEGER, INC INTEGER)");
    // Three lines of 1000,005 give running totals 1000,005, 2000,01 and 3000,015, rounded to
    // 1000,01, 2000,01 and 3000,02, so the total shares are 1000,01, 1000,00 and 1000,01. Once a
    // line's price is NULL, B is NULL for every later line, so those shares are NULL too. The
    // second 600000000 line pushes the running amount past the limit.
    exec("INSERT INTO l VALUES "
         // 12,625 + 0,505: the row is charged as the invoice, 12,63 + 0,50.
         "('13,13 at 4 % included', 1, 13.13, 1, 4, 0, -1), "
         // Totals of 1.000,01, 2.000,01 and 3.000,02; bases of 961,54,
         // 1.923,09 and 2.884,63.
         "('3 x 1.000,005 at 4 % included', 1, 1000.005, 1, 4, 0, -1), "
         "('3 x 1.000,005 at 4 % included', 2, 1000.005, 1, 4, 0, -1), "
         "('3 x 1.000,005 at 4 % included', 3, 1000.005, 1, 4, 0, -1), "
         // 13,2675 + 2,786175: 13,27 + 2,79 = 16,06, not 16,053675.
         "('VAT added', 2, 6.6338, 1, 21, 0, 0), "
         "('VAT added', 1, 6.6337, 1, 21, 0, 0), "
         "('exempt', 1, 0.35, 1.5, 21, -1, -1), "
         "('exempt', 2, 0.35, 1.5, 21, -1, -1), "
         "('a line without price', 1, 2.5, 1, 21, 0, 0), "
         "('a line without price', 2, NULL, 1, 21, 0, 0), "
         "('a line without price', 3, 1, 1, 21, 0, 0), "
         "('past the limit', 1, 600000000, 1, 0, 0, 0), "
         "('past the limit', 2, 600000000, 1, 0, 0, 0), "
         "('-100 % included', 1, 2, 1, -100, 0, -1)");
    // Each line with the amount of its invoice's lines before it.
    EXPECT_EQ(rows("WITH s AS (SELECT *, (SELECT jet_sumlineamount(k.P, k.N) FROM l AS k WHERE k.I = l.I AND k.O < l.O) "
                   "AS B FROM l) SELECT I, jet_linesharebase(P, N, R, E, INC, B), jet_linesharevat(P, N, R, E, INC, B), "
                   "jet_linesharetotal(P, N, R, E, INC, B) FROM s ORDER BY I, O"),
              QStringList({
                  "t:-100 % included|NULL|NULL|NULL",
                  "t:13,13 at 4 % included|r:12.63|r:0.5|r:13.13",
                  "t:3 x 1.000,005 at 4 % included|r:961.54|r:38.47|r:1000.01",
                  "t:3 x 1.000,005 at 4 % included|r:961.55|r:38.45|r:1000",
                  "t:3 x 1.000,005 at 4 % included|r:961.54|r:38.47|r:1000.01",
                  "t:VAT added|r:6.63|r:1.39|r:8.02",
                  "t:VAT added|r:6.64|r:1.4|r:8.04",
                  "t:a line without price|r:2.5|r:0.53|r:3.03",
                  "t:a line without price|NULL|NULL|NULL",
                  "t:a line without price|NULL|NULL|NULL",
                  "t:exempt|r:0.53|r:0|r:0.53",
                  "t:exempt|r:0.52|r:0|r:0.52",
                  "t:past the limit|r:600000000|r:0|r:600000000",
                  "t:past the limit|NULL|NULL|NULL",
              }));
    // Down: each invoice's rows add up to its base and VAT.
    EXPECT_EQ(rows("SELECT I, jet_sumlinebase(P, N, R, E, INC), jet_sumlinevat(P, N, R, E, INC) FROM l "
                   "WHERE I IN ('3 x 1.000,005 at 4 % included', 'VAT added', 'exempt') GROUP BY I ORDER BY I"),
              QStringList({"t:3 x 1.000,005 at 4 % included|r:2884.63|r:115.39", "t:VAT added|r:13.27|r:2.79",
                           "t:exempt|r:1.05|r:0"}));
    // Over no rows jet_sumlineamount gives 0.0, not NULL, so each invoice's first line has B = 0.
    // A NULL price makes the whole sum NULL.
    expectScalars({{"SELECT jet_sumlineamount(P, N) FROM l WHERE 0", "r:0"},
                   {"SELECT jet_sumlineamount(P, N) FROM l WHERE I = 'exempt'", "r:1.05"},
                   {"SELECT jet_sumlineamount(P, N) FROM l WHERE I = 'a line without price'", "NULL"}});
}

TEST_F(JetSqlTest, MoneyThatCannotBeComputedIsNullNeverAnError)
{
    // Money functions answer NULL, never an error, when an amount cannot be computed: a NULL or
    // infinite input (9e999 reads as infinity), a line or base above 999.999.999,99, or a -100 %
    // included rate, which divides by 1 + R/100 = 0.
    exec("CREATE TABLE l (I TEXT, P REAL, N REAL, R REAL, INC INTEGER)");
    exec("INSERT INTO l VALUES ('fine', 2.5, 4, 21, 0), ('fine', 1, 1, 21, 0), "
         "('a line without price', 2.5, 4, 21, 0), ('a line without price', NULL, 1, 21, 0), "
         "('an infinite price', 2.5, 4, 21, 0), ('an infinite price', 9e999, 1, 21, 0), "
         "('a line past the limit', 1, 1, 21, 0), ('a line past the limit', 1e20, 1, 21, 0), "
         "('a base past the limit', 600000000, 1, 0, 0), ('a base past the limit', 600000000, 1, 0, 0), "
         "('-100 % included', 2, 1, -100, 1), "
         "('at the limit', 999999999.99, 1, 0, 0)");
    // For 'a base past the limit', each 600000000 line fits but their sum of 1.2e9 does not, so
    // the base is NULL while the VAT at rate 0 stays 0. For 'at the limit', 999999999,99 is still
    // accepted.
    EXPECT_EQ(rows("SELECT I, jet_sumlinebase(P, N, R, 0, INC), jet_sumlinevat(P, N, R, 0, INC) FROM l GROUP BY I "
                   "ORDER BY I"),
              QStringList({
                  "t:-100 % included|NULL|NULL",
                  "t:a base past the limit|NULL|r:0",
                  "t:a line past the limit|NULL|NULL",
                  "t:a line without price|NULL|NULL",
                  "t:an infinite price|NULL|NULL",
                  "t:at the limit|r:999999999.99|r:0",
                  "t:fine|r:11|r:2.31",
              }));
    // The limit applies to the amount and to the line total. 1000000000 is refused, and
    // 999999999,99 with 21 % added is NULL. jet_exactdiff(1, 0) is 1, so its NULL answers come
    // from infinite or out-of-range results, not from a subtrahend of zero.
    expectScalars({
        {"SELECT jet_linebase(1, 1, -100, 0, 1), jet_linevat(1, 1, -100, 0, 1), jet_linetotal(1, 1, -100, 0, 1)",
         "NULL|NULL|NULL"},
        {"SELECT jet_linetotal(9e999, 1, 21, 0, 0), jet_linetotal(1, -9e999, 21, 0, 0), jet_linevat(1, 1, 9e999, 0, 0)",
         "NULL|NULL|NULL"},
        // 999.999.999,99 is the last amount; the VAT of a line within it may pass it.
        {"SELECT jet_lineamount(999999999.99, 1), jet_lineamount(-999999999.99, 1), jet_lineamount(1000000000, 1)",
         "r:999999999.99|r:-999999999.99|NULL"},
        {"SELECT jet_lineamount(1e100, 1e100), jet_linetotal(999999999.99, 1, 21, 0, 0)", "NULL|NULL"},
        {"SELECT jet_exactdiff(999999999.99, -1), jet_exactdiff(9e999, 1), jet_exactdiff(1, 0)", "NULL|NULL|r:1"},
    });
}
