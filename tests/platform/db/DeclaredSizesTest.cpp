#include "platform/db/DeclaredSizes.h"

#include "platform/db/SqliteDatabase.h"
#include "tests/platform/db/SqliteTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Variant;
using platform::VbError;
using platform::db::SqliteDatabase;

namespace {

QString fieldTooSmall(const char* field)
{
    return QStringLiteral("El campo '%1' es demasiado pequeño para aceptar la cantidad de datos que intentó "
                          "agregar. Intente insertar o pegar menos datos.")
        .arg(QString::fromUtf8(field));
}

// The checks as triggers added to existing tables, or (true) as the
// tables' own constraints.
class DeclaredSizesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.open(dir.filePath(QStringLiteral("tamanos.db")), platform::db::OpenMode::Create);
        QString script = QStringLiteral(R"(
            CREATE TABLE FICHA (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(40), PROV TINYINT, CANT SMALLINT,
                                NOTAS TEXT, COD CHAR(2));
            CREATE TABLE "SIN LÍMITES" (ID INTEGER PRIMARY KEY, NOTAS TEXT);
            INSERT INTO FICHA (ID, NOMBRE, PROV) VALUES (1, 'ANA', 28);
        )");
        if (inlineConstraints())
            script = platform::db::withDeclaredSizeConstraints(db, script);
        db.executeScript(script);
        platform::db::addDeclaredSizeChecks(db);
    }
    virtual bool inlineConstraints() const { return GetParam(); }
    int triggers()
    {
        return db.query(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger'")).rowCount();
    }

    QTemporaryDir dir;
    SqliteDatabase db;
};

class DeclaredSizeTriggersTest : public DeclaredSizesTest {
protected:
    bool inlineConstraints() const override { return false; }
};

} // namespace

TEST_P(DeclaredSizesTest, ValuesThatDoNotFitTheirColumnAreRefused)
{
    struct Case {
        const char* sql;
        std::vector<Variant> values;
        const char* refusedField; // null when accepted
    };
    const std::vector<Case> cases = {
        {"INSERT INTO FICHA (ID, NOMBRE) VALUES (2, ?1)", {Variant(QString(40, QChar(u'ñ')))}, nullptr},
        {"INSERT INTO FICHA (ID, NOMBRE) VALUES (3, ?1)", {Variant(QString(41, QLatin1Char('x')))}, "FICHA.NOMBRE"},
        {"INSERT INTO FICHA (ID, NOMBRE) VALUES (4, ?1)", {Variant(QString(60, QLatin1Char('x')))}, "FICHA.NOMBRE"},
        {"INSERT INTO FICHA (ID, COD) VALUES (5, 'ABC')", {}, "FICHA.COD"},
        {"INSERT INTO FICHA (ID, PROV) VALUES (6, 0)", {}, nullptr},
        {"INSERT INTO FICHA (ID, PROV) VALUES (7, 255)", {}, nullptr},
        {"INSERT INTO FICHA (ID, PROV) VALUES (8, -1)", {}, "FICHA.PROV"},
        {"INSERT INTO FICHA (ID, PROV) VALUES (9, 256)", {}, "FICHA.PROV"},
        {"INSERT INTO FICHA (ID, PROV) VALUES (10, ?1)", {Variant(300)}, "FICHA.PROV"},
        {"INSERT INTO FICHA (ID, PROV, NOMBRE, NOTAS) VALUES (11, NULL, NULL, printf('%.500c', 'x'))", {}, nullptr},
        {"INSERT INTO FICHA (ID, CANT) VALUES (12, 30000)", {}, nullptr},
        {"UPDATE FICHA SET NOMBRE = NOMBRE || printf('%.38c', 'x') WHERE ID = 1", {}, "FICHA.NOMBRE"},
        {"UPDATE FICHA SET PROV = PROV * 10 WHERE ID = 1", {}, "FICHA.PROV"},
        {"UPDATE FICHA SET NOTAS = printf('%.300c', 'x') WHERE ID = 1", {}, nullptr},
        {"INSERT INTO \"SIN LÍMITES\" VALUES (1, printf('%.300c', 'x'))", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        if (!c.refusedField) {
            EXPECT_NO_THROW(db.execute(sql, c.values));
            continue;
        }
        const VbError error = sqlitetest::thrownBy([&] { db.execute(sql, c.values); });
        EXPECT_EQ(error.number(), -2147467259);
        EXPECT_EQ(error.description(), fieldTooSmall(c.refusedField));
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT NOMBRE, PROV FROM FICHA WHERE ID = 1")).value(0, 1), Variant(std::int16_t(28)));
    // Constraints leave nothing for triggers to do.
    EXPECT_EQ(triggers(), inlineConstraints() ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(TriggersOrConstraints, DeclaredSizesTest, ::testing::Bool());

// A column added after the table was made is kept by a trigger of its own.
TEST(DeclaredSizeConstraintsTest, ALaterColumnGetsATrigger)
{
    QTemporaryDir dir;
    SqliteDatabase db;
    db.open(dir.filePath(QStringLiteral("tamanos.db")), platform::db::OpenMode::Create);
    db.executeScript(platform::db::withDeclaredSizeConstraints(
        db, QStringLiteral("CREATE TABLE FICHA (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(4));")));
    db.executeScript(QStringLiteral("ALTER TABLE FICHA ADD COLUMN COD CHAR(2)"));
    platform::db::addDeclaredSizeChecks(db);
    for (const auto& [sql, field] : {std::pair{"INSERT INTO FICHA (ID, NOMBRE) VALUES (1, 'ABCDE')", "FICHA.NOMBRE"},
                                     std::pair{"INSERT INTO FICHA (ID, COD) VALUES (2, 'ABC')", "FICHA.COD"}}) {
        SCOPED_TRACE(sql);
        const VbError error = sqlitetest::thrownBy([&] { db.execute(QString::fromUtf8(sql)); });
        EXPECT_EQ(error.description(), fieldTooSmall(field));
    }
    EXPECT_NO_THROW(db.execute(QStringLiteral("INSERT INTO FICHA (ID, NOMBRE, COD) VALUES (3, 'ABCD', 'AB')")));
}

TEST_F(DeclaredSizeTriggersTest, AStoredValueTooLongForItsColumnIsNamedWhenItsRowIsSaved)
{
    // Written before the checks existed: every later save of the row names
    // the column to shorten.
    db.executeScript(QStringLiteral("DROP TRIGGER \"FICHA_SIZES_UPDATE\";"
                                    "UPDATE FICHA SET NOMBRE = printf('%.45c', 'x') WHERE ID = 1;"));
    platform::db::addDeclaredSizeChecks(db);
    const VbError error =
        sqlitetest::thrownBy([&] { db.execute(QStringLiteral("UPDATE FICHA SET PROV = 30, COD = 'AB' WHERE ID = 1")); });
    EXPECT_EQ(error.description(), fieldTooSmall("FICHA.NOMBRE"));
    EXPECT_NO_THROW(db.execute(QStringLiteral("UPDATE FICHA SET NOMBRE = 'ANA', PROV = 30 WHERE ID = 1")));
}

TEST_F(DeclaredSizeTriggersTest, AddingTheChecksAgainReplacesThem)
{
    platform::db::addDeclaredSizeChecks(db);
    EXPECT_EQ(db.query(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name"))
                  .rowCount(),
              2);
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO FICHA (ID, PROV) VALUES (2, 999)")), VbError);
}
