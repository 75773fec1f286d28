#pragma once
// Jet's LIKE, and the simpler LIKE of recordset filters.
//
// Jet SQL patterns:
//   *        any run of characters (also none)
//   ?        exactly one character
//   #        exactly one digit 0-9
//   [abc]    one of the listed characters; [!abc] one character not listed
//   [a-z]    a range, by the text collation's order (so [a-z] holds "á" and
//            "ñ"); a "-" first or last in the list is a plain "-"
//   [*] [?] [#] [[]   the character itself
//   []       stands for nothing (it is skipped); [!] any one character
// Any other character matches itself, letters case-blind and accent-aware
// as in the collation ("ñ" matches "Ñ", "a" does not match "á"). A "[" with
// no closing "]" is a plain "[". A range whose ends are reversed ("[z-a]")
// matches no character. Unlike "=", trailing blanks of the value count.
//
// The matcher backtracks only to the last "*", so time is at most
// value length × pattern length.

#include "platform/db/JetCollation.h"

#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

namespace platform::db {

// A Jet LIKE pattern read once and matched against many values.
class JetLikePattern {
public:
    explicit JetLikePattern(QStringView pattern);

    bool matches(QStringView value) const;
    bool matchesUtf8(std::string_view value) const;

private:
    struct Token {
        enum class Kind { Literal, AnyOne, Digit, Set, Star };
        Kind kind = Kind::Literal;
        char32_t folded = 0;      // Literal
        bool negated = false;     // Set
        std::size_t setBegin = 0; // Set: items [setBegin, setEnd)
        std::size_t setEnd = 0;
    };
    struct SetItem {
        bool range = false;
        char32_t folded = 0;                // a single character
        detail::CollationElement low, high; // a range, both ends included
    };

    bool matchCodePoints(const char32_t* value, std::size_t length) const;
    bool matchOne(const Token& token, char32_t c) const;

    std::vector<Token> tokens_;
    std::vector<SetItem> setItems_;
};

bool jetLike(QStringView value, QStringView pattern);

// LIKE of ADO recordset filters: "*" or "%" is a wildcard only at the end
// ("abc*": begins with) or at both ends ("*abc*": contains); a pattern that
// is only wildcards matches every value. Any other pattern, "*abc" and
// "a*c" included, is compared as a plain text. One character in brackets
// stands for itself, as in Jet SQL: "*A[*]B*" contains "A*B", "[[]" is "[".
// Letters are compared case-blind and accent-aware as in the collation;
// trailing blanks count.
bool adoFilterLike(QStringView value, QStringView pattern);

// text with "*", "%", "?", "#" and "[" in brackets, so that a filter LIKE
// pattern built around it ("*" + text + "*") takes them literally.
QString filterLikeLiteral(QStringView text);

} // namespace platform::db
