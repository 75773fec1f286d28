// Dates as typed into a date box: which texts read as which day.

#include "platform/Clock.h"
#include "platform/controls/TypedDate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace platform::controls;

TEST(TypedDate, ReadsEightDigitsAndTheDayFirstShapesAndNothingElse)
{
    ScopedClock clock(DateValue(QDate(2027, 6, 1), QTime(9, 0)));
    struct Case {
        const char* typed;
        QDate expected; // invalid: no date
        bool eightDigits;
    };
    const std::vector<Case> cases = {
        {"31122027", QDate(2027, 12, 31), true},
        {" 01012028 ", QDate(2028, 1, 1), false},
        {"29022028", QDate(2028, 2, 29), true},
        {"31/12/2027", QDate(2027, 12, 31), false},
        {"31-12-2027", QDate(2027, 12, 31), false},
        {"31.12.2027", QDate(2027, 12, 31), false},
        {"5/3/27", QDate(2027, 3, 5), false},
        {"31/12", QDate(2027, 12, 31), false},
        {"2027-12-31", QDate(2027, 12, 31), false},
        {"31022027", {}, false},
        {"29022027", {}, false},
        {"99999999", {}, false},
        {"00012027", {}, false},
        {"31120099", {}, false},
        {"311227", {}, false},
        {"3112027", {}, false},
        {"311220270", {}, false},
        {"31/02/2027", {}, false},
        {"12/25/2027", {}, false},
        {"ABCDEFGH", {}, false},
        {"31/12/2027 10:00", {}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto date = readTypedDate(QString::fromUtf8(c.typed));
        EXPECT_EQ(date.value_or(QDate()), c.expected);
        EXPECT_EQ(isEightDigitDate(QString::fromUtf8(c.typed)), c.eightDigits);
    }
}
