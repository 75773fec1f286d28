// Comparisons of numeric columns go without the text collation, so SQLite
// can use the indexes on them; texts still compare as Jet compares them.

#include "platform/Conversions.h"
#include "platform/db/Connection.h"

#include "tests/platform/db/SqliteTestSupport.h"
#include "tests/support/QueryPlan.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

using platform::Variant;
using platform::db::Connection;
using platform::db::ResultTable;

namespace {

const QString kSchema = QStringLiteral(R"(
    CREATE TABLE USUARIOS (
        EMP VARCHAR(3) COLLATE JETTEXT NOT NULL,
        COD INTEGER NOT NULL,
        NOMBRE VARCHAR(40) COLLATE JETTEXT,
        PRIMARY KEY (EMP, COD));
    CREATE TABLE FACTURAS (
        NUM INTEGER PRIMARY KEY,
        EMP VARCHAR(3) COLLATE JETTEXT NOT NULL,
        COD INTEGER,
        IMPORTE REAL);
    INSERT INTO USUARIOS VALUES ('E01', 10, 'GARCÍA'), ('E01', 11, 'PEÑA'), ('E02', 10, 'LOPEZ');
    INSERT INTO FACTURAS VALUES (1, 'E01', 10, 5.5), (2, 'e01', 11, 7), (3, 'E01', NULL, 1), (4, 'E02', 10, 2);
)");

// The SQL texts SQLite is given on a connection.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    const QStringList& statements() const { return statements_; }

private:
    static int record(unsigned, void* self, void* stmt, void*)
    {
        static_cast<StatementLog*>(self)->statements_ << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
    }
    sqlite3* db_;
    QStringList statements_;
};

class NumericComparisonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("datos.db"));
        sqlitetest::makeDatabase(path, kSchema);
        cn.Open(sqlitetest::programConnectionString(path, {}));
    }

    // The rows' first column, and the SQLite text the query ran as.
    std::pair<QStringList, QString> run(const QString& jetSql)
    {
        StatementLog log(cn.handle());
        const ResultTable rows = cn.query(jetSql);
        QStringList values;
        for (int r = 0; r < rows.rowCount(); ++r)
            values << platform::CStr(rows.value(r, 0));
        return {values, log.statements().value(0)};
    }

    QTemporaryDir dir;
    Connection cn;
};

} // namespace

TEST_F(NumericComparisonTest, AJoinOnANumericColumnUsesTheIndexAndTextsKeepTheirCollation)
{
    const auto [rows, sql] = run(QStringLiteral(
        "SELECT FACTURAS.NUM, USUARIOS.NOMBRE FROM FACTURAS LEFT JOIN USUARIOS ON (USUARIOS.COD = FACTURAS.COD) "
        "AND (USUARIOS.EMP = FACTURAS.EMP) ORDER BY FACTURAS.NUM"));
    EXPECT_EQ(rows, QStringList({"1", "2", "3", "4"}));
    EXPECT_FALSE(sql.contains(QStringLiteral("\"COD\" COLLATE"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"EMP\" COLLATE JETTEXT"))) << sql.toStdString();
    const QString plan = testsupport::queryPlan(cn.handle(), sql);
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH USUARIOS USING INDEX"))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("COD=?"))) << plan.toStdString();
}

TEST_F(NumericComparisonTest, RowsAreTheSameWhateverSideTheNumberIsOn)
{
    const struct {
        const char* jetSql;
        QStringList rows;
    } cases[] = {
        // A numeric column against a text: the text is read as a number.
        {"SELECT NUM FROM FACTURAS WHERE COD = '10' ORDER BY NUM", {"1", "4"}},
        {"SELECT NUM FROM FACTURAS WHERE '11' = COD", {"2"}},
        {"SELECT NUM FROM FACTURAS WHERE COD BETWEEN '10' AND '10' ORDER BY NUM", {"1", "4"}},
        {"SELECT NUM FROM FACTURAS WHERE COD IN ('11', '12')", {"2"}},
        {"SELECT NUM FROM FACTURAS WHERE COD IN (SELECT COD FROM USUARIOS WHERE NOMBRE = 'peña')", {"2"}},
        // Texts compare as Jet compares them: case and trailing blanks aside.
        {"SELECT NUM FROM FACTURAS INNER JOIN USUARIOS ON USUARIOS.EMP = FACTURAS.EMP AND USUARIOS.COD = FACTURAS.COD "
         "ORDER BY NUM",
         {"1", "2", "4"}},
        {"SELECT COD FROM USUARIOS WHERE NOMBRE = 'garcía ' AND COD = 10", {"10"}},
        // A column of a derived table is not known: it keeps the collation.
        {"SELECT X.COD FROM (SELECT COD, EMP FROM USUARIOS) AS X WHERE X.EMP = 'e02'", {"10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jetSql);
        EXPECT_EQ(run(QString::fromUtf8(c.jetSql)).first, c.rows);
    }
}

TEST_F(NumericComparisonTest, ASortOnANumericColumnGoesByItsIndexAndANamedItemSortsAsItself)
{
    ASSERT_EQ(cn.executeAction(QStringLiteral("INSERT INTO USUARIOS VALUES ('E01', 9, 'alvarez')")), 1);
    const auto [codes, sql] =
        run(QStringLiteral("SELECT COD FROM USUARIOS WHERE EMP = 'e01' ORDER BY USUARIOS.COD DESC"));
    EXPECT_EQ(codes, QStringList({"11", "10", "9"}));
    EXPECT_FALSE(sql.contains(QStringLiteral("\"COD\" COLLATE"))) << sql.toStdString();
    const QString plan = testsupport::queryPlan(cn.handle(), sql);
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();

    // A select item named like a numeric column is what ORDER BY sorts: a
    // text, in Jet's order.
    const auto [names, namedSql] =
        run(QStringLiteral("SELECT NOMBRE & '' AS COD FROM USUARIOS WHERE EMP = 'E01' ORDER BY COD"));
    EXPECT_EQ(names, QStringList({"alvarez", "GARCÍA", "PEÑA"})) << namedSql.toStdString();
}
