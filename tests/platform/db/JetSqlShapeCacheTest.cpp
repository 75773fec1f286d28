// Statements that differ only in their literal values: the second of a shape
// is served from the cache of shapes and must bind exactly what a fresh
// translation binds.

#include "platform/db/JetSqlTranslator.h"

#include <gtest/gtest.h>

namespace {

using platform::Variant;
using platform::db::translateJetSqlBindingLiterals;

struct Case {
    const char* name;
    QString first;
    QString second;
    std::vector<Variant> secondLiterals;
};

TEST(JetSqlShapeCache, TheSecondStatementOfAShapeBindsItsOwnValues)
{
    const std::vector<Case> cases = {
        {"texts, numbers, dates, booleans",
         QStringLiteral("INSERT INTO T (A, B, C, D, E, F) VALUES ('uno', 12.5, #01/31/2012#, True, -3, 7)"),
         QStringLiteral("INSERT INTO T (A, B, C, D, E, F) VALUES ('O''Brien', 1.5, #02/29/2012 17:30:05#, True, -40, 8)"),
         {Variant(QStringLiteral("O'Brien")), Variant(1.5), Variant(QStringLiteral("2012-02-29 17:30:05")), Variant(-1),
          Variant(-40), Variant(8)}},
        {"double-quoted text and a plus sign",
         QStringLiteral("UPDATE T SET A = \"x\", B = +2 WHERE K = 'a' AND N = 1"),
         QStringLiteral("UPDATE T SET A = \"di\"\"jo\", B = +9 WHERE K = 'b' AND N = 21"),
         {Variant(QStringLiteral("di\"jo")), Variant(9), Variant(QStringLiteral("b")), Variant(21)}},
        {"subtraction is not a sign",
         QStringLiteral("UPDATE T SET A = B - 1 WHERE K = 5"),
         QStringLiteral("UPDATE T SET A = B - 2 WHERE K = 6"),
         {Variant(2), Variant(6)}},
        {"delete with like", QStringLiteral("DELETE * FROM T WHERE A LIKE 'a*' AND B = False"),
         QStringLiteral("DELETE * FROM T WHERE A LIKE 'zz?' AND B = False"),
         {Variant(QStringLiteral("zz?")), Variant(0)}},
        {"a whole number beyond 32 bits stays written",
         QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'x')"),
         QStringLiteral("INSERT INTO T (A, B) VALUES (99999999999, 'y')"),
         {Variant(QStringLiteral("y"))}},
        {"a literal inside a subquery stays written",
         QStringLiteral("DELETE * FROM T WHERE K IN (SELECT K FROM U WHERE A = 'p') AND B = 1"),
         QStringLiteral("DELETE * FROM T WHERE K IN (SELECT K FROM U WHERE A = 'q') AND B = 2"),
         {Variant(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = translateJetSqlBindingLiterals(c.first);
        const auto second = translateJetSqlBindingLiterals(c.second);
        const auto again = translateJetSqlBindingLiterals(c.second);
        EXPECT_EQ(second.literals, c.secondLiterals);
        EXPECT_EQ(again.literals, c.secondLiterals);
        EXPECT_EQ(again.translation.sql, second.translation.sql);
        // Every literal bound: one SQL text for the shape.
        if (&c - cases.data() < 4) {
            EXPECT_EQ(second.translation.sql, first.translation.sql);
        }
    }
    // What stays written is the second statement's own value.
    EXPECT_TRUE(translateJetSqlBindingLiterals(cases[4].second).translation.sql.contains(QStringLiteral("99999999999")));
    EXPECT_TRUE(translateJetSqlBindingLiterals(cases[5].second).translation.sql.contains(QStringLiteral("'q'")));
}

} // namespace
