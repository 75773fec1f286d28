#include "platform/Money.h"

#include "platform/VbError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using platform::Money;

TEST(Money, ReadsFourDecimalsHalfAwayFromZero)
{
    struct Case {
        double value;
        std::int64_t tenThousandths;
    };
    const std::vector<Case> cases = {
        {0.605, 6050},          {0.105, 1050},       {2.67495, 26750},      {0.00005, 1},
        {-0.00005, -1},         {0.00004999, 0},     {-0.000049, 0},        {91.355, 913550},
        {0.41322314049586775, 4132}, {1e-300, 0},    {123456789.12345, 1234567891235},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::fromDouble(c.value).tenThousandths(), c.tenThousandths);
    }
    for (double bad : {1e15, -1e15, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Money::fromDouble(bad), platform::VbError);
    }
}

TEST(Money, ManyLinesOfHalfCentsAddUpExactlyAndRoundUp)
{
    // Lines of 0,50 € with 21 % VAT: 0,605 each. Single lines round up
    // already; long sums must too, where binary doubles fall short.
    struct Case {
        int lines;
        double total;
        std::int64_t cents;
    };
    const std::vector<Case> cases = {{1, 0.605, 61},    {3, 1.815, 182},   {5, 3.025, 303},
                                     {101, 61.105, 6111}, {151, 91.355, 9136}, {1001, 605.605, 60561}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Money sum;
        for (int i = 0; i < c.lines; ++i)
            sum += Money::fromDouble(0.5 + 0.5 * 21 / 100.0);
        EXPECT_EQ(sum.toDouble(), c.total);
        EXPECT_EQ(sum.cents(), c.cents);
        EXPECT_EQ(sum.rounded(2), Money::fromTenThousandths(c.cents * 100));
    }
}

TEST(Money, RoundsToFewerDecimalsHalfAwayFromZero)
{
    struct Case {
        std::int64_t tenThousandths;
        int decimals;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {913550, 2, 913600}, {913549, 2, 913500}, {-1250, 2, -1300}, {-1249, 2, -1200},
        {7125, 2, 7100},   {7150, 2, 7200},     {5000, 0, 10000},    {-5000, 0, -10000}, {4999, 0, 0},
        {12345, 4, 12345},   {12345, 3, 12350},   {-49, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenThousandths);
        EXPECT_EQ(Money::fromTenThousandths(c.tenThousandths).rounded(c.decimals).tenThousandths(), c.expected);
    }
    EXPECT_EQ(Money::fromTenThousandths(-1250).cents(), -13);
}

TEST(Money, OverflowIsTheRunTimeError)
{
    const Money big = Money::fromTenThousandths(std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_THROW(big + Money::fromTenThousandths(2), platform::VbError);
    EXPECT_THROW(Money::fromTenThousandths(std::numeric_limits<std::int64_t>::min() + 1) - Money::fromTenThousandths(2),
                 platform::VbError);
    EXPECT_EQ((big - big).tenThousandths(), 0);
}
