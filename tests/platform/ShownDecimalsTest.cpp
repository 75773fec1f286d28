#include "platform/ShownDecimals.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

// The decimals each display pattern shows.
TEST(ShownDecimalsTest, PatternDecimals)
{
    const struct {
        const char* pattern;
        std::optional<int> decimals;
    } cases[] = {
        {"#,##0.00", 2},       {"#.##0,00", 2},        {"#,##0.00 €", 2},   {"#.##0,00 \"€\"", 2},
        {"#,##0.0000 €", 4},   {"#,##0.000 \"€\"", 3}, {"#,##0", 0},        {"0", 0},
        {"0.##", 2},           {"#0.00\"%\"", 2},      {"0.00%", 4},        {"#,##0.00;(#,##0.0000)", 2},
        {"", std::nullopt},    {"Yes/No", std::nullopt}, {"dd/mm/yyyy", std::nullopt},
        {"@@@@-@@@@", std::nullopt}, {"0.00E+00", std::nullopt}, {"#,##0,", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(patternDecimals(QString::fromUtf8(c.pattern)), c.decimals);
    }
}

// Text typed, the field's pattern: taken (shown whole) or refused (it would
// keep more than it shows). A text that is no number is neither: the field's
// own check refuses it, and isShownNumber says no.
TEST(ShownDecimalsTest, TypedTextAgainstTheFieldsPattern)
{
    enum Outcome { Taken, Refused, NoNumber };
    const struct {
        const char* typed;
        const char* pattern;
        Outcome outcome;
    } cases[] = {
        // units, "#.##0,00" and "#,##0.00"
        {"1,5", "#.##0,00", Taken},
        {"1,50", "#.##0,00", Taken},
        {"1,003", "#.##0,00", Refused},
        {"18,0019", "#.##0,00", Refused},
        {"1,500", "#.##0,00", Taken}, // 1,5: nothing unseen
        {"1.234,50", "#,##0.00", Taken},
        {"1.234,505", "#,##0.00", Refused},
        {"-2,25", "#,##0.00", Taken},
        {"-2,255", "#,##0.00", Refused},
        {"12", "#,##0.00", Taken},
        {",5", "#,##0.00", Taken},
        {"12,", "#,##0.00", Taken},
        {"1,5E1", "#,##0.00", Taken},
        {"1,5555E1", "#,##0.00", Refused},
        {"0,001", "#,##0.00", Refused},
        // prices of two decimals, and of four
        {"9,50 €", "#,##0.00 €", Taken},
        {"9,555", "#,##0.00 €", Refused},
        {"14,320", "#,##0.00 €", Taken},
        {"9,5555", "#,##0.0000 €", Taken},
        {"9,55555", "#,##0.0000 €", Refused},
        {"1.234,5678 €", "#,##0.0000 €", Taken},
        // whole numbers: a decimal refused
        {"67", "#,##0", Taken},
        {"6,5", "#,##0", Refused},
        {"6,0", "0", Taken},
        // a pattern that shows any number whole refuses no decimals
        {"1,00001", "", Taken},
        {"1,00001", "0.00E+00", Taken},
        // no number
        {"", "#,##0.00", NoNumber},
        {"1,2,3", "#,##0.00", NoNumber},
        {"12.5", "#,##0.00", NoNumber},
        {"-", "#,##0.00 €", NoNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in \"" + c.pattern + "\"");
        const QString typed = QString::fromUtf8(c.typed);
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(keepsMoreThanShown(typed, pattern), c.outcome == Refused);
        EXPECT_EQ(isShownNumber(typed, pattern), c.outcome == Taken);
    }
}

// Given by hand: a whole-number field shows no decimals; nothing given
// refuses none.
TEST(ShownDecimalsTest, DecimalsGivenByHand)
{
    EXPECT_TRUE(keepsMoreThan(QStringLiteral("6,5"), 0));
    EXPECT_FALSE(keepsMoreThan(QStringLiteral("6"), 0));
    EXPECT_FALSE(keepsMoreThan(QStringLiteral("6,5"), std::nullopt));
    EXPECT_TRUE(hasMoreDecimals(QStringLiteral("0,005"), 2));
    EXPECT_FALSE(hasMoreDecimals(QStringLiteral("0,05"), 2));
}
