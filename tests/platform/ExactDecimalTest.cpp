#include "platform/ExactDecimal.h"

#include "platform/VbError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using platform::ExactDecimal;

namespace {

// Each addend is read anew and added in decimal, so 101 readings of 0.605 total exactly 61.105.
ExactDecimal sumOf(double value, int times)
{
    ExactDecimal sum;
    for (int i = 0; i < times; ++i)
        sum += ExactDecimal::fromDouble(value);
    return sum;
}

} // namespace

TEST(ExactDecimal, ReadsEachDoubleAtItsShortestDecimalForm)
{
    struct Case {
        double value;
        const char* digits;
    };
    const std::vector<Case> cases = {
        {0.1, "0.1"},
        {0.605, "0.605"},
        {-0.605, "-0.605"},
        {1.7 / (1 + 21 / 100.0), "1.4049586776859504"},
        {0.595 * (21 / 100.0), "0.12494999999999999"},
        {1.5e-7, "0.00000015"},
        {1e20, "100000000000000000000"},
        {-12.0, "-12"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        const ExactDecimal d = ExactDecimal::fromDouble(c.value);
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.digits));
        // The shortest form reads back to the same double, and -0.0 prints as "0".
        EXPECT_EQ(d.toDouble(), c.value == 0 ? 0.0 : c.value);
    }
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(ExactDecimal::fromDouble(bad), platform::VbError);
}

TEST(ExactDecimal, AddsWithoutRoundingAndRoundsHalvesAwayFromZeroOnce)
{
    struct Case {
        const char* name;
        ExactDecimal sum;
        const char* exact;
        const char* cents;
    };
    const std::vector<Case> cases = {
        // Binary doubles add up to 61.1049999…; the decimal sum does not.
        {"101 lines of 0,605", sumOf(0.5 + 0.5 * 21 / 100.0, 101), "61.105", "61.11"},
        {"12,705", sumOf(12.705, 1), "12.705", "12.71"},
        {"-0,605", sumOf(-0.605, 1), "-0.605", "-0.61"},
        {"a credit and its invoice", sumOf(-0.605, 3) + sumOf(0.605, 3), "0", "0"},
        {"0,1 + 0,2", sumOf(0.1, 1) + sumOf(0.2, 1), "0.3", "0.3"},
        // A base worked back from a VAT-included price is no four-place
        // amount: 1,4049… rounds to 1,40, not through 1,4050 to 1,41.
        {"10 bases of 0,17 with VAT", sumOf(0.17 / (1 + 21 / 100.0), 10), "1.4049586776859505", "1.4"},
        {"VAT of 0,595", sumOf(0.595 * (21 / 100.0), 1), "0.12494999999999999", "0.12"},
        // Beyond 37 digits the smallest places give way.
        {"1e20 + 1e-20", sumOf(1e20, 1) + sumOf(1e-20, 1), "100000000000000000000", "100000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sum.toString(), QString::fromLatin1(c.exact));
        EXPECT_EQ(c.sum.rounded(2).toString(), QString::fromLatin1(c.cents));
    }
    EXPECT_EQ(sumOf(0.605, 101).toDouble(), 61.105);
    // The double nearest 2.675 lies slightly below it, but its shortest form is 2.675, so rounding
    // gives 2.68.
    EXPECT_EQ(sumOf(2.675, 1).rounded(2), sumOf(2.68, 1));
    EXPECT_EQ(sumOf(0.5, 1).rounded(0).toString(), "1");
    EXPECT_EQ(sumOf(-0.5, 1).rounded(0).toString(), "-1");
    // 0.004 rounds to zero and prints as "0", with no trailing places.
    EXPECT_EQ(sumOf(0.004, 1).rounded(2).toString(), "0");
    EXPECT_EQ((-sumOf(0.605, 1)).toString(), "-0.605");
}

TEST(ExactDecimal, MultipliesExactlyAndDividesToThirtyFourDigits)
{
    const auto d = [](double v) { return ExactDecimal::fromDouble(v); };
    struct Case {
        const char* name;
        ExactDecimal value;
        const char* exact;
    };
    const std::vector<Case> cases = {
        // The binary products are 31.499999999999996 and 1.9949999999999999.
        {"7 x 4,50", d(7) * d(4.5), "31.5"},
        {"9,50 x 21 / 100", d(9.5) * d(21) / d(100), "1.995"},
        {"0,35 x 10 / 100", d(0.35) * d(10) / d(100), "0.035"},
        {"1,5 x 0,35", d(1.5) * d(0.35), "0.525"},
        {"101 x 0,605", d(101) * d(0.605), "61.105"},
        {"the single 7,3", ExactDecimal::fromFloat(7.3f), "7.3"},
        {"1,70 x 100 / 121", d(1.7) * d(100) / d(121), "1.404958677685950413223140495867768"},
        {"-1 / 3", d(-1) / d(3), "-0.3333333333333333333333333333333333"},
        {"2 / -8", d(2) / d(-8), "-0.25"},
        {"a difference", d(0.31) - d(0.3), "0.01"},
        {"a product beyond 37 digits keeps its first ones",
         (d(1) / d(3) * (d(1) / d(3))).rounded(17), "0.11111111111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toString(), QString::fromLatin1(c.exact));
    }
    EXPECT_TRUE(d(0.01) < d(0.02));
    EXPECT_FALSE(d(0.02) < d(0.02));
    // A default ExactDecimal is zero: dividing by it throws VbError, while dividing it gives zero.
    EXPECT_THROW(d(1) / ExactDecimal(), platform::VbError);
    EXPECT_TRUE((ExactDecimal() / d(3)).isZero());
}
