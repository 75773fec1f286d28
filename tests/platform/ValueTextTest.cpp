#include "platform/ValueText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

TEST(ValueTextTest, MissingValuesReadAsNothing)
{
    struct Case {
        Variant value;
        QString orEmpty;
        QString nz;
        QString trimmed;
    };
    const std::vector<Case> cases = {
        {Variant::null(), {}, {}, {}},
        {Variant(), {}, {}, {}},
        {Variant::error(2042), QStringLiteral("Error 2042"), {}, QStringLiteral("Error 2042")},
        {Variant(QStringLiteral("COM  ")), QStringLiteral("COM  "), QStringLiteral("COM  "), QStringLiteral("COM")},
        {Variant(std::int32_t(7)), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("7")},
        {Variant(12.5), QStringLiteral("12,5"), QStringLiteral("12,5"), QStringLiteral("12,5")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.orEmpty, textOrEmpty(c.value));
        EXPECT_EQ(c.nz, nzText(c.value));
        EXPECT_EQ(c.trimmed, trimmedTextOrEmpty(c.value));
    }
}
