// File names built from data, and the pieces of data that go into them.

#include "platform/FileNames.h"

#include <gtest/gtest.h>

namespace {

// Pieces reject any "..", slashes, backslashes, colons and control characters, including DEL and
// U+0085. They allow wildcards, quotes, a lone "." and the empty string. Whole names accept "a..b"
// but reject ".", "..", empty, wildcards, quotes, angle brackets and pipes, plus everything pieces
// reject except "a..b". Non-ASCII letters and € pass both.
TEST(FileNames, PiecesAndWholeNames)
{
    struct Case {
        QString text;
        bool piece; // a code or a typed name
        bool name;  // a whole file name in its folder
    } cases[] = {
        {QStringLiteral("00123_REC20120405_MAR2012.PR1"), true, true},
        {QStringLiteral("remesa marzo"), true, true},
        {QStringLiteral("a.b.c"), true, true},
        {QStringLiteral("a..b"), false, true},
        {QStringLiteral(".."), false, false},
        {QStringLiteral("."), true, false},
        {QStringLiteral("../.."), false, false},
        {QStringLiteral("../.._REC20120405.PR1"), false, false},
        {QStringLiteral("a/b"), false, false},
        {QStringLiteral("a\\b"), false, false},
        {QStringLiteral("C:01"), false, false},
        {QStringLiteral("a*b"), true, false},
        {QStringLiteral("a?b"), true, false},
        {QStringLiteral("a\"b<c>|"), true, false},
        {QStringLiteral("PÉREZ\nGIL"), false, false},
        {QStringLiteral("x\ty"), false, false},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), false, false},
        {QStringLiteral("x") + QChar(0x7F), false, false},
        {QStringLiteral("x") + QChar(0x85), false, false},
        {QStringLiteral("Ñandú €"), true, true},
        {QString(), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isFileNamePiece(c.text), c.piece) << c.text.toStdString();
        EXPECT_EQ(platform::isSafeFileName(c.text), c.name) << c.text.toStdString();
    }
    // staysInFolder accepts a wildcard but rejects ".." and a slash, as these three cases show.
    EXPECT_TRUE(platform::staysInFolder(QStringLiteral("a*b")));
    EXPECT_FALSE(platform::staysInFolder(QStringLiteral("..")));
    EXPECT_FALSE(platform::staysInFolder(QStringLiteral("x/y")));
}

} // namespace
