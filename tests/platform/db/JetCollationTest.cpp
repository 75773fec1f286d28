#include "platform/db/JetCollation.h"
#include "platform/db/JetLike.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <vector>

using platform::db::adoFilterLike;
using platform::db::compareJetText;
using platform::db::compareJetTextUtf8;
using platform::db::jetLike;
using platform::db::jetTextEqual;
using platform::db::jetTextFoldKey;
using platform::db::JetLikePattern;

namespace {

int sign(int n) { return (n > 0) - (n < 0); }

int utf8Compare(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareJetTextUtf8(std::string_view(ua.constData(), ua.size()), std::string_view(ub.constData(), ub.size()));
}

// Every way of comparing must agree: UTF-16, UTF-8 and the fold keys.
void expectOrder(const QString& a, const QString& b, int expected)
{
    SCOPED_TRACE(QStringLiteral("\"%1\" vs \"%2\"").arg(a, b).toStdString());
    EXPECT_EQ(sign(compareJetText(a, b)), expected);
    EXPECT_EQ(sign(compareJetText(b, a)), -expected);
    EXPECT_EQ(sign(utf8Compare(a, b)), expected);
    EXPECT_EQ(sign(jetTextFoldKey(a).compare(jetTextFoldKey(b))), expected);
    EXPECT_EQ(jetTextEqual(a, b), expected == 0);
}

} // namespace

TEST(JetCollationTest, CaseAccentsAndSpanishOrder)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const std::vector<Case> cases = {
        // letter case never counts, for every letter
        {"admin", "ADMIN", 0},
        {"ñandú", "ÑANDÚ", 0},
        {"á", "Á", 0},
        {"Çedilla", "çEDILLA", 0},
        {"CANCIÓN", "canción", 0},
        // accents do count
        {"a", "á", -1},
        {"canción", "cancion", 1},
        {"u", "ü", -1},
        {"ü", "ú", 1},
        {"ü", "v", -1},
        {"c", "ç", -1},
        {"ç", "d", -1},
        // accents only break ties of the letters; the first accent decides
        {"áb", "ac", -1},
        {"ángel", "angel", 1},
        {"éa", "eá", 1},
        // Spanish order: accented letters beside their base, ñ after n
        {"nube", "ñandú", -1},
        {"ñandú", "oso", -1},
        {"nz", "ña", -1},
        {"ana", "ángel", -1},
        {"ángel", "b", -1},
        {"Zamora", "ñu", 1},
        // trailing blanks are ignored, leading ones are not
        {"ABC  ", "abc", 0},
        {"", "   ", 0},
        {"abc ", "abcd", -1},
        {" abc", "abc", -1},
        // non-letters come before letters
        {"9", "a", -1},
        {"Z9", "za", -1},
        {"_x", "Ax", -1},
        {"~", "a", -1},
        {"€", "a", -1},
        // letters outside a-z follow z
        {"ß", "z", 1},
        {"ø", "z", 1},
        // decomposed letters compare as the precomposed ones
        {"a\u0301rbol", "árbol", 0},
        {"n\u0303", "Ñ", 0},
        {"n\u0303", "n", 1},
        // shorter prefix first
        {"abc", "abcd", -1},
        {"", "a", -1},
        // the first different bytes: a mark or a blank there still counts
        {"n\u0303o", "o", -1},
        {"na\u0301", "nb", -1},
        {"an\u0303a", "ana", 1},
        {"abc", "abc\u0301", -1},
        {"ab ", "ab\x01", -1},
        {"ab ", "ab!", -1},
        {"E01", "E02", -1},
        {"C0001", "c0001   ", 0},
    };
    for (const auto& c : cases)
        expectOrder(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.expected);
}

TEST(JetCollationTest, DigitAndPunctuationTextsFollowBinaryOrder)
{
    const QStringList texts = {
        "2012-03-05", "2012-03-05 17:30:00", "2012-03-05 09:00:00", "2012-12-31", "2011-01-01", "0001", "0010",
        "0100", "1", "10", "9", "-1", "+1", "1,5", "1.5", "(1)", "1/2", "12:00", "",
    };
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            SCOPED_TRACE((a + " vs " + b).toStdString());
            EXPECT_EQ(sign(compareJetText(a, b)), sign(a.compare(b)));
            EXPECT_EQ(sign(utf8Compare(a, b)), sign(a.compare(b)));
        }
    }
}

// A leading U+FEFF is a character like any other, never a byte-order mark
// to drop: the texts stay different however they are compared.
TEST(JetCollationTest, ALeadingByteOrderMarkIsPartOfTheText)
{
    expectOrder(QStringLiteral("\uFEFFX"), QStringLiteral("X"), -1); // a non-letter before a letter
    expectOrder(QStringLiteral("\uFEFFX"), QStringLiteral("\uFEFFx"), 0);
}

TEST(JetCollationTest, SortsSpanishNamesAndFoldKeysAgree)
{
    QStringList names = {"Zamora", "ñu", "Nuñez", "Núñez", "NUNEZ", "oso", "Ángel", "ana", "Ana ", "álvarez",
                         "Alvarez", "0001", "b", "Çiro", "cid", "Muñoz", "Munoz", "MUÑOZ"};
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return compareJetText(a, b) < 0; });
    const QStringList expected = {"0001", "Alvarez", "álvarez", "ana", "Ana ", "Ángel", "b", "cid", "Çiro",
                                  "Munoz", "Muñoz", "MUÑOZ", "NUNEZ", "Nuñez", "Núñez", "ñu", "oso", "Zamora"};
    // Equal names keep their input order; check the classes rather than the ties.
    ASSERT_EQ(names.size(), expected.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(jetTextEqual(names[i], expected[i])) << names[i].toStdString();
    }
    // Fold keys sort the same and are equal exactly for equal texts.
    for (const QString& a : names) {
        for (const QString& b : names) {
            SCOPED_TRACE((a + " vs " + b).toStdString());
            EXPECT_EQ(sign(jetTextFoldKey(a).compare(jetTextFoldKey(b))), sign(compareJetText(a, b)));
        }
    }
}

TEST(JetLikeTest, JetSqlPatterns)
{
    struct Case {
        const char* value;
        const char* pattern;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"GARCIA LOPEZ", "*garc*", true},
        {"GARCIA", "garcia", true},
        {"GARCÍA", "GARC?A", true},
        {"GARCÍA", "garcia", false}, // accents count
        {"Muñoz", "MUÑ*", true},
        {"Munoz", "MUÑ*", false},
        {"ab", "a?", true},
        {"abc", "a?", false},
        {"", "?", false},
        {"A1", "A#", true},
        {"AB", "A#", false},
        {"b", "[abc]", true},
        {"B", "[abc]", true},
        {"d", "[abc]", false},
        {"d", "[!abc]", true},
        {"a", "[!abc]", false},
        {"x", "[!]", true},
        {"M", "[a-z]", true},
        {"ñ", "[a-z]", true},
        {"á", "[a-c]", true},
        {"5", "[a-z]", false},
        {"5", "[0-9]", true},
        {"a", "[z-a]", false},
        {"-", "[a-]", true},
        {"-", "[-a]", true},
        {"a*b", "a[*]b", true},
        {"axb", "a[*]b", false},
        {"x?y", "x[?]y", true},
        {"xzy", "x[?]y", false},
        {"1#2", "1[#]2", true},
        {"[x", "[x", true}, // unclosed bracket is literal
        {"abc", "a[]bc", true},
        {"abc ", "abc", false}, // trailing blanks count in LIKE
        {"abc ", "abc*", true},
        {"", "*", true},
        {"", "", true},
        {"x", "", false},
        {"abcabd", "*ab?", true},
        {"mississippi", "*ss*ss*", true},
        {"mississippi", "m*s?p*i", true},
        {"mississippi", "*ss*ss*ss*", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " LIKE " + c.pattern);
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(jetLike(value, QString::fromUtf8(c.pattern)), c.expected);
        EXPECT_EQ(JetLikePattern(QString::fromUtf8(c.pattern)).matchesUtf8(c.value), c.expected);
    }
}

TEST(JetLikeTest, ManyStarsOnALongValueStayFast)
{
    const QString value = QString(20000, u'a');
    QString pattern;
    for (int i = 0; i < 60; ++i)
        pattern += QStringLiteral("*a");
    pattern += QStringLiteral("*b");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(jetLike(value, pattern));
    EXPECT_TRUE(jetLike(value + u'b', pattern));
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(AdoFilterLikeTest, WildcardsOnlyAtTheEnds)
{
    struct Case {
        const char* value;
        const char* pattern;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"GARCIA LOPEZ", "*garcia*", true},
        {"GARCIA LOPEZ", "%LOPEZ%", true},
        {"Muñoz", "*ÑO*", true},
        {"Munoz", "*ÑO*", false},
        {"canción", "*CION*", false},
        {"12345", "*23*", true},
        {"GARCIA", "gar*", true},
        {"GARCIA", "gar%", true},
        {"AGARCIA", "gar*", false},
        {"abc", "*", true},
        {"", "%", true},
        {"abc", "**", true},
        {"abc", "*%*", true},
        // anything else is plain text
        {"abc", "ABC", true},
        {"abc ", "abc", false},
        {"GARCIA", "*CIA", false},
        {"*CIA", "*cia", true},
        {"GARCIA", "G*A", false},
        {"G*A", "g*a", true},
        {"GA*CIA", "*a*c*", false},
        {"abc", "a?c", false},
        {"a?c", "a?c", true},
        {"a_c", "a_c", true},
        {"abc", "a_c", false},
        // one character in brackets is itself
        {"A*B", "a[*]b", true},
        {"AXB", "a[*]b", false},
        {"A*BC", "a[*]*", true},
        {"ABC", "a[*]*", false},
        {"x[y", "*[[]*", true},
        {"[ab]", "[ab]", true}, // more than one: plain text
        {"[", "[", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " LIKE " + c.pattern);
        EXPECT_EQ(adoFilterLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.expected);
    }
}
