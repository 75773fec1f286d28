#include "platform/LineAmounts.h"

#include "platform/VbError.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ExactDecimal;
using platform::lineAmounts;

namespace {

ExactDecimal d(double v) { return ExactDecimal::fromDouble(v); }

} // namespace

TEST(LineAmounts, SplitsALineExactlyByTheRunsFlags)
{
    struct Case {
        const char* name;
        double price;
        double units;
        double rate;
        bool exempt;
        bool included;
        const char* base;
        const char* vat;
        const char* cents; // base | VAT | total as charged
    };
    const std::vector<Case> cases = {
        {"9,50 at 21 % added", 9.5, 1, 21, false, false, "9.5", "1.995", "9.5|2|11.5"},
        {"0,35 at 10 %", 0.35, 1, 10, false, false, "0.35", "0.035", "0.35|0.04|0.39"},
        {"1,5 x 0,35 exempt", 0.35, 1.5, 21, true, false, "0.525", "0", "0.53|0|0.53"},
        {"7 x 4,50 at 21 %", 4.5, 7, 21, false, false, "31.5", "6.615", "31.5|6.62|38.12"},
        {"0,25 x 38 at 21 %", 38, 0.25, 21, false, false, "9.5", "1.995", "9.5|2|11.5"},
        {"0,15 x 31 at 10 %", 31, 0.15, 10, false, false, "4.65", "0.465", "4.65|0.47|5.12"},
        {"117,35 at 21 %", 117.35, 1, 21, false, false, "117.35", "24.6435", "117.35|24.64|141.99"},
        {"101 x 0,605 at 21 %", 0.605, 101, 21, false, false, "61.105", "12.83205", "61.11|12.83|73.94"},
        // VAT included: the VAT is what remains of the price, the total the
        // price rounded once.
        {"1,70 VAT included", 1.7, 1, 21, false, true, "1.404958677685950413223140495867768",
         "0.295041322314049586776859504132232", "1.4|0.3|1.7"},
        {"1 x 1,005 VAT included", 1.005, 1, 21, false, true, "0.8305785123966942148760330578512396",
         "0.1744214876033057851239669421487604", "0.83|0.18|1.01"},
        {"13,13 at 4 % included", 13.13, 1, 4, false, true, "12.625", "0.505", "12.63|0.5|13.13"},
        {"0,13 at 4 % included", 0.13, 1, 4, false, true, "0.125", "0.005", "0.13|0|0.13"},
        {"0,39 at 4 % included", 0.39, 1, 4, false, true, "0.375", "0.015", "0.38|0.01|0.39"},
        {"101 x 0,605 at 10 % included", 0.605, 101, 10, false, true, "55.55", "5.555", "55.55|5.56|61.11"},
        {"exempt ignores VAT included", 121, 1, 21, true, true, "121", "0", "121|0|121"},
        {"a credit", -0.5, 1, 21, false, false, "-0.5", "-0.105", "-0.5|-0.11|-0.61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = lineAmounts(d(c.price), d(c.units), d(c.rate), c.exempt, c.included);
        EXPECT_EQ(line.base.toString(), QString::fromLatin1(c.base));
        EXPECT_EQ(line.vat.toString(), QString::fromLatin1(c.vat));
        const auto charged = platform::chargedAmounts(platform::lineAmount(d(c.price), d(c.units)), d(c.rate), c.exempt,
                                                      c.included);
        EXPECT_EQ(charged.base.toString() + "|" + charged.vat.toString() + "|" + charged.total().toString(),
                  QString::fromLatin1(c.cents));
    }
    EXPECT_THROW(lineAmounts(d(1), d(1), d(-100), false, true), platform::VbError);
    EXPECT_THROW(platform::chargedAmounts(d(1), d(-100), false, true), platform::VbError);
}
