/*
 * Checks that textLiteral wraps text in single quotes with each inner quote doubled, while
 * quotesDoubled only doubles the quotes; neither trims trailing blanks, and a null QString gives
 * '' and an empty result.
 */
#include "platform/db/SqlLiteral.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::db;

TEST(SqlLiteralTest, QuotesAreDoubledAndNothingTrimmed)
{
    struct Case {
        QString text;
        QString literal;
        QString doubled;
    };
    // Two quotes in the input become four, and six once the literal's enclosing pair is added.
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("''"), QString()},
        {QStringLiteral("COM  "), QStringLiteral("'COM  '"), QStringLiteral("COM  ")},
        {QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'"), QStringLiteral("O''Brien")},
        {QStringLiteral("''"), QStringLiteral("''''''"), QStringLiteral("''''")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.literal, textLiteral(c.text));
        EXPECT_EQ(c.doubled, quotesDoubled(c.text));
    }
}
