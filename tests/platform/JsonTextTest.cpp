#include "platform/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

// Each text written as a JSON string reads back as itself, and the plain
// ones are written as they are.
TEST(JsonTextTest, StringsReadBackAsWritten)
{
    struct Case {
        QString text;
        QString json;
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("E01"), QStringLiteral("\"E01\"")},
        {QStringLiteral("Año Ñ €"), QStringLiteral("\"Año Ñ €\"")},
        {QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"")},
        {QStringLiteral("\n\r\t\b\f"), QStringLiteral("\"\\n\\r\\t\\b\\f\"")},
        {QString(QChar(0)) + QChar(0x1F) + QStringLiteral("/"), QStringLiteral("\"\\u0000\\u001f/\"")},
        {QStringLiteral("  12 "), QStringLiteral("\"  12 \"")},
    };
    for (const Case& c : cases) {
        QString out = QStringLiteral("[");
        appendJsonString(out, c.text);
        EXPECT_EQ(c.json, out.mid(1)) << c.text.toStdString();
        out += u']';
        QJsonParseError error{};
        const QJsonDocument read = QJsonDocument::fromJson(out.toUtf8(), &error);
        ASSERT_EQ(QJsonParseError::NoError, error.error) << out.toStdString();
        EXPECT_EQ(c.text, read.array().at(0).toString());
    }
}
