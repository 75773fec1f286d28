// SQL literals of clsCSQL and the value helpers of clsFGen: Nz, CBolNum and
// the rounding functions.

#include "tarvolib/clsCSQL.h"
#include "tarvolib/clsFGen.h"

#include "platform/DateValue.h"
#include "platform/VbError.h"
#include "tests/tarvolib/ExpectedBoxes.h"

#include <gtest/gtest.h>

using namespace tarvolib;
using platform::Variant;
namespace mb = platform::mb;

namespace {

const QString kApp = QStringLiteral("Gestión de Facturación");
const QString kNotNumeric = QStringLiteral("Error en la función SQL.Conv_Double: el valor no es numérico");
const QString kRoundingNotNumeric = QStringLiteral("Error en la función de redondeo: el dato no es numérico");

struct LiteralCase {
    Variant value;
    QString expected;
};

} // namespace

TEST(SqlLiterals, NumbersGetTwoOrFourDecimalsAndAPoint)
{
    ScriptedPrompts prompts;
    clsCSQL sql;
    sql.setAppOrigen(kApp);
    const std::vector<LiteralCase> two = {
        {QStringLiteral("12,3"), "12.30"},
        {0, "0.00"},
        {0.5, "0.50"},
        {1234.5, "1234.50"},
        {QStringLiteral("1.234,5"), "1234.50"}, // grouping is never written
        {-0.125, "-0.13"},                      // halves away from zero
        {2.675, "2.68"},                        // on 15 significant digits
        {std::int16_t(7), "7.00"},
        {true, "-1.00"},
        {Variant(), "0.00"},
        {1e9 + 0.005, "1000000000.01"},
        {-0.001, "0.00"}, // deliberately no "-0.00": a negative that rounds to zero is zero
    };
    for (const LiteralCase& c : two) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(sql.Conv_Double(c.value), c.expected);
    }

    const std::vector<LiteralCase> four = {
        {1.23456, "1.2346"},
        {7, "7.0000"},
        {QStringLiteral("-0,00005"), "-0.0001"},
        {QStringLiteral("12,3"), "12.3000"},
    };
    for (const LiteralCase& c : four) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(sql.Conv_Double4(c.value), c.expected);
    }

    EXPECT_EQ(sql.Conv_DoubleDeDouble(2.675), QStringLiteral("2.68"));
    EXPECT_EQ(sql.Conv_DoubleDeDouble(-1234.5), QStringLiteral("-1234.50"));
    EXPECT_TRUE(prompts->shown().empty());
}

TEST(SqlLiterals, NotNumericGivesEmptyTextAfterTheMessage)
{
    ScriptedPrompts prompts;
    clsCSQL sql;
    const std::vector<Variant> values = {Variant::null(), QStringLiteral("abc"), QStringLiteral("12.5"),
                                         Variant(platform::DateValue(QDate(2012, 3, 5))), Variant::error(13)};

    // Conv_Double titles its box with AppOrigen (empty while unwritten).
    for (const QString& title : {QString(), kApp}) {
        sql.setAppOrigen(title);
        for (const Variant& value : values) {
            SCOPED_TRACE(value.typeName().toStdString());
            expectBoxes(prompts, {{kNotNumeric, mb::Critical + mb::OKOnly, title}});
            EXPECT_EQ(sql.Conv_Double(value), QString());
        }
    }
    // Conv_Double4 always with the library's title.
    for (const Variant& value : values) {
        SCOPED_TRACE(value.typeName().toStdString());
        expectBoxes(prompts, {{kNotNumeric, mb::Critical + mb::OKOnly, QStringLiteral("tarvolib")}});
        EXPECT_EQ(sql.Conv_Double4(value), QString());
    }
}

TEST(SqlLiterals, DatesAreMonthFirstWithoutTime)
{
    clsCSQL sql;
    EXPECT_EQ(sql.Conv_Date_Date(platform::DateValue(QDate(2012, 3, 5), QTime(17, 30))),
              QStringLiteral("#03/05/2012#"));
    EXPECT_EQ(sql.Conv_Date_Date(platform::DateValue(QDate(1999, 12, 31))), QStringLiteral("#12/31/1999#"));
    EXPECT_EQ(sql.Conv_Date(QStringLiteral("25/12/2012")), QStringLiteral("#12/25/2012#"));
    EXPECT_EQ(sql.Conv_Date(QStringLiteral("5/3/2012")), QStringLiteral("#03/05/2012#"));
}

TEST(SqlLiterals, ShortConversionsLetErrorsReachTheCaller)
{
    ScriptedPrompts prompts; // no box may appear
    clsCSQL sql;
    try {
        sql.Conv_Date(QStringLiteral("no es una fecha"));
        FAIL() << "no error";
    } catch (const platform::VbError& error) {
        EXPECT_EQ(error.number(), platform::vberr::TypeMismatch);
    }
}

TEST(SqlLiterals, BooleansAndTexts)
{
    clsCSQL sql;
    EXPECT_EQ(sql.Conv_Boolean(true), -1);
    EXPECT_EQ(sql.Conv_Boolean(false), 0);

    const std::vector<std::pair<QString, QString>> texts = {
        {"", "''"},
        {"abc", "'abc'"},
        {"  con blancos ", "'  con blancos '"},
        {"O'Brien", "'O''Brien'"},
        {"'", "''''"},
        {"a''b", "'a''''b'"},
        {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
        {"Peña \"Ñ\"", "'Peña \"Ñ\"'"},
    };
    for (const auto& [text, literal] : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(sql.Conv_String(text), literal);
    }
}

TEST(ValueHelpers, RoundingWritesTheRegionalComma)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    const std::vector<LiteralCase> two = {
        {2.675, "2,68"},
        {-0.125, "-0,13"},
        {QStringLiteral("12,5"), "12,50"},
        {Variant(), "0,00"},
        {1234567.891, "1234567,89"},
        {false, "0,00"},
        {std::int16_t(-3), "-3,00"},
    };
    for (const LiteralCase& c : two) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(gen.redondeoa2(c.value), c.expected);
    }
    EXPECT_EQ(gen.redondeoa4(1.23456), QStringLiteral("1,2346"));
    EXPECT_EQ(gen.redondeoa4(7), QStringLiteral("7,0000"));
    EXPECT_TRUE(prompts->shown().empty());
}

TEST(ValueHelpers, RoundingNotNumericIsTitledWithTheLibrary)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    gen.setAppOrigen(kApp);
    for (const Variant& value : {Variant::null(), Variant(QStringLiteral("abc"))}) {
        SCOPED_TRACE(value.typeName().toStdString());
        expectBoxes(prompts, {{kRoundingNotNumeric, mb::Critical + mb::OKOnly, QStringLiteral("tarvolib")},
                              {kRoundingNotNumeric, mb::Critical + mb::OKOnly, QStringLiteral("tarvolib")}});
        EXPECT_EQ(gen.redondeoa2(value), QString());
        EXPECT_EQ(gen.redondeoa4(value), QString());
    }
}

TEST(ValueHelpers, NzKeepsTypeAndContent)
{
    clsFGen gen;
    struct Case {
        const char* name;
        Variant value;
        Variant substitute;
        Variant expected;
    };
    const platform::DateValue date(QDate(2012, 3, 5));
    const std::vector<Case> cases = {
        {"Null to empty text", Variant::null(), QString(), QString()},
        {"number 0 kept", 0, QString(), 0},
        {"Empty to 0", Variant(), 0, 0},
        {"error value", Variant::error(2042), QStringLiteral("x"), QStringLiteral("x")},
        {"text kept", QStringLiteral("abc"), 0, QStringLiteral("abc")},
        {"empty text kept", QString(), 0, QString()},
        {"Boolean kept", false, 1, false},
        {"Integer kept", std::int16_t(5), 0, std::int16_t(5)},
        {"date kept", date, QString(), date},
        {"Null to Null", Variant::null(), Variant::null(), Variant::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant result = gen.Nz(c.value, c.substitute);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(result.type(), c.expected.type());
    }
    // Without a substitute: the 16-bit integer 0.
    EXPECT_EQ(gen.Nz(Variant::null()), Variant(std::int16_t(0)));
    EXPECT_EQ(gen.Nz(Variant()).type(), platform::VarType::Integer);
    EXPECT_EQ(gen.Nz(2.5), Variant(2.5));
}

TEST(ValueHelpers, CBolNumGivesOneForTrue)
{
    ScriptedPrompts prompts;
    clsFGen gen;
    struct Case {
        Variant value;
        std::int16_t expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Falso"), 0},
        {QStringLiteral("falso"), 1}, // exact case only
        {QStringLiteral("False"), 0},
        {QStringLiteral("FALSE"), 1},
        {QStringLiteral("Verdadero"), 1},
        {QStringLiteral("True"), 1},
        {QStringLiteral("abc"), 1},
        {Variant::null(), 1},
        {0.5, 0}, // halves to even
        {1.5, 1},
        {2.5, 1},
        {0.4, 0},
        {0.6, 1},
        {0, 0},
        {QStringLiteral("0"), 0},
        {QStringLiteral("0,5"), 0},
        {false, 0},
        {true, 1},
        {Variant(), 0},
        {-1, 1},
        {2, 1},
        {Variant(platform::DateValue(QDate(2012, 3, 5))), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.value));
        EXPECT_EQ(gen.CBolNum(c.value), c.expected);
    }
    EXPECT_TRUE(prompts->shown().empty());
}
