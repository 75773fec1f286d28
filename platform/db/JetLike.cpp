#include "platform/db/JetLike.h"

#include "platform/db/JetCollation.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace platform::db {

using detail::CollationElement;

namespace {

using CodePoints = QVarLengthArray<char32_t, 256>;

void appendUtf16(CodePoints& out, QStringView text)
{
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.append(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            out.append(u);
        }
    }
}

void appendUtf8(CodePoints& out, std::string_view text)
{
    out.reserve(static_cast<qsizetype>(text.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p != end) {
        const unsigned char b = *p++;
        if (b < 0x80) {
            out.append(b);
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out.append(0xFFFD);
            continue;
        }
        bool valid = end - p >= extra;
        for (int i = 0; valid && i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!valid) {
            out.append(0xFFFD);
            continue;
        }
        p += extra;
        out.append(cp);
    }
}

bool lessOrEqual(const CollationElement& a, const CollationElement& b)
{
    return a.primary < b.primary || (a.primary == b.primary && a.secondary <= b.secondary);
}

} // namespace

JetLikePattern::JetLikePattern(QStringView pattern)
{
    CodePoints p;
    appendUtf16(p, pattern);
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = p[i];
        Token token;
        if (c == U'*') {
            if (!tokens_.empty() && tokens_.back().kind == Token::Kind::Star)
                continue;
            token.kind = Token::Kind::Star;
        } else if (c == U'?') {
            token.kind = Token::Kind::AnyOne;
        } else if (c == U'#') {
            token.kind = Token::Kind::Digit;
        } else if (c == U'[') {
            qsizetype close = i + 1;
            while (close < n && p[close] != U']')
                ++close;
            if (close == n) {
                token.folded = U'[';
            } else {
                qsizetype first = i + 1;
                i = close;
                if (first == close)
                    continue; // "[]": nothing to match
                token.negated = p[first] == U'!';
                if (token.negated)
                    ++first;
                if (token.negated && first == close) {
                    token.kind = Token::Kind::AnyOne;
                } else {
                    token.kind = Token::Kind::Set;
                    token.setBegin = setItems_.size();
                    for (qsizetype k = first; k < close; ++k) {
                        SetItem item;
                        if (k + 2 < close && p[k + 1] == U'-') {
                            item.range = true;
                            item.low = detail::collationElementOf(p[k]);
                            item.high = detail::collationElementOf(p[k + 2]);
                            k += 2;
                        } else {
                            item.folded = detail::foldCase(p[k]);
                        }
                        setItems_.push_back(item);
                    }
                    token.setEnd = setItems_.size();
                }
            }
        } else {
            token.folded = detail::foldCase(c);
        }
        tokens_.push_back(token);
    }
}

bool JetLikePattern::matchOne(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Kind::Literal:
        return detail::foldCase(c) == token.folded;
    case Token::Kind::AnyOne:
        return true;
    case Token::Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Token::Kind::Set: {
        const char32_t folded = detail::foldCase(c);
        bool found = false;
        for (std::size_t k = token.setBegin; k < token.setEnd && !found; ++k) {
            const SetItem& item = setItems_[k];
            if (!item.range) {
                found = item.folded == folded;
            } else {
                const CollationElement e = detail::collationElementOf(c);
                found = lessOrEqual(item.low, e) && lessOrEqual(e, item.high);
            }
        }
        return found != token.negated;
    }
    case Token::Kind::Star:
        break;
    }
    return false;
}

bool JetLikePattern::matchCodePoints(const char32_t* value, std::size_t length) const
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t count = tokens_.size();
    std::size_t t = 0;
    std::size_t v = 0;
    std::size_t afterStar = kNone; // token after the last "*" seen
    std::size_t starValue = 0;     // value position that "*" resumes from
    while (v < length) {
        if (t < count && tokens_[t].kind == Token::Kind::Star) {
            afterStar = ++t;
            starValue = v;
            continue;
        }
        if (t < count && matchOne(tokens_[t], value[v])) {
            ++t;
            ++v;
            continue;
        }
        if (afterStar == kNone)
            return false;
        // Let the last "*" take one more character and retry from there.
        t = afterStar;
        v = ++starValue;
    }
    while (t < count && tokens_[t].kind == Token::Kind::Star)
        ++t;
    return t == count;
}

bool JetLikePattern::matches(QStringView value) const
{
    CodePoints v;
    appendUtf16(v, value);
    return matchCodePoints(v.constData(), static_cast<std::size_t>(v.size()));
}

bool JetLikePattern::matchesUtf8(std::string_view value) const
{
    CodePoints v;
    appendUtf8(v, value);
    return matchCodePoints(v.constData(), static_cast<std::size_t>(v.size()));
}

bool jetLike(QStringView value, QStringView pattern) { return JetLikePattern(pattern).matches(value); }

namespace {

bool isAdoWildcard(QChar c) { return c == u'*' || c == u'%'; }

bool unitsEqual(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

bool equalFolded(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!unitsEqual(a[i], b[i]))
            return false;
    }
    return true;
}

bool containsFolded(QStringView text, QStringView part)
{
    if (part.isEmpty())
        return true;
    for (qsizetype start = 0; start + part.size() <= text.size(); ++start) {
        if (equalFolded(text.sliced(start, part.size()), part))
            return true;
    }
    return false;
}

} // namespace

namespace {

// A filter pattern read into its characters, the escaped ones ("[*]")
// taken as themselves, and where its wildcards stand.
struct FilterPattern {
    QString text;             // the characters, escapes resolved
    std::vector<bool> wild;   // per character of text: an unescaped * or %
};

FilterPattern readFilterPattern(QStringView pattern)
{
    FilterPattern out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'[' && i + 2 < pattern.size() && pattern[i + 2] == u']') {
            out.text += pattern[i + 1];
            out.wild.push_back(false);
            i += 2;
            continue;
        }
        out.text += c;
        out.wild.push_back(isAdoWildcard(c));
    }
    return out;
}

} // namespace

bool adoFilterLike(QStringView value, QStringView pattern)
{
    const FilterPattern p = readFilterPattern(pattern);
    const qsizetype n = p.text.size();
    const auto wild = [&p](qsizetype i) { return bool(p.wild[static_cast<size_t>(i)]); };
    if (n > 0 && std::all_of(p.wild.begin(), p.wild.end(), [](bool w) { return w; }))
        return true;
    if (n > 0 && wild(n - 1)) {
        const bool leading = n > 1 && wild(0);
        const qsizetype from = leading ? 1 : 0;
        bool plain = true;
        for (qsizetype i = from; i < n - 1; ++i)
            plain = plain && !wild(i);
        if (plain) {
            const QStringView inner = QStringView(p.text).sliced(from, n - 1 - from);
            if (leading)
                return containsFolded(value, inner);
            return value.size() >= inner.size() && equalFolded(value.first(inner.size()), inner);
        }
    }
    return equalFolded(value, p.text);
}

QString filterLikeLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'*' || c == u'%' || c == u'?' || c == u'#' || c == u'[') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace platform::db
