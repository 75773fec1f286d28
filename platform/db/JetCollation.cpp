#include "platform/db/JetCollation.h"

#include "platform/db/StorageFormat.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace platform::db {
namespace detail {

namespace {

// Letters weigh more than any code point, so every non-letter sorts first.
constexpr char32_t kLetterBase = 0x110000;
constexpr char32_t kRankN = 14;
constexpr char32_t kRankEnye = 15;
// Letters other than a–z and ñ: after "z", by their base code point.
constexpr char32_t kRankOther = 64;

constexpr char32_t letterRank(char32_t base)
{
    if (base >= U'a' && base <= U'n')
        return base - U'a' + 1;
    if (base >= U'o' && base <= U'z')
        return base - U'a' + 2; // leaves room for ñ after n
    return kRankOther + base;
}

constexpr bool isLetterWeight(char32_t primary) { return primary >= kLetterBase; }

char32_t markWeight(char32_t mark)
{
    switch (mark) {
    case 0x301: return 1; // acute
    case 0x300: return 2; // grave
    case 0x302: return 3; // circumflex
    case 0x308: return 4; // diaeresis
    case 0x303: return 5; // tilde
    case 0x30A: return 6; // ring
    case 0x327: return 7; // cedilla
    case 0x30C: return 8; // caron
    default:
        if (mark >= 0x300 && mark <= 0x36F)
            return 16 + (mark - 0x300);
        return 128 + (mark & 0x7F);
    }
}

// Adds a mark to a letter's element. A tilde on a bare "n" makes the letter ñ.
void addMark(CollationElement& element, char32_t mark)
{
    if (element.primary == kLetterBase + kRankN && element.secondary == 0 && mark == 0x303) {
        element.primary = kLetterBase + kRankEnye;
        return;
    }
    if (element.secondary < (1u << 16)) // keeps three marks at most
        element.secondary = (element.secondary << 8) | markWeight(mark);
}

bool isCombiningMark(char32_t c) { return c >= 0x300 && QChar::isMark(c); }

// Full canonical decomposition: the base character and its marks in order.
void decompose(char32_t c, char32_t& base, QVarLengthArray<char32_t, 4>& marks)
{
    if (QChar::decompositionTag(c) != QChar::Canonical) {
        base = c;
        return;
    }
    const QString parts = QChar::decomposition(c);
    const auto ucs4 = parts.toUcs4();
    if (ucs4.isEmpty()) {
        base = c;
        return;
    }
    decompose(ucs4.front(), base, marks);
    for (qsizetype i = 1; i < ucs4.size(); ++i)
        marks.append(ucs4[i]);
}

CollationElement computeElement(char32_t c)
{
    if (c < 0x80) {
        if (c >= U'A' && c <= U'Z')
            return {kLetterBase + letterRank(c + 32), 0};
        if (c >= U'a' && c <= U'z')
            return {kLetterBase + letterRank(c), 0};
        return {c, 0};
    }
    if (!QChar::isLetter(c))
        return {c, 0};
    const char32_t folded = QChar::toCaseFolded(c);
    if (folded == U'ñ')
        return {kLetterBase + kRankEnye, 0};
    char32_t base = folded;
    QVarLengthArray<char32_t, 4> marks;
    decompose(folded, base, marks);
    base = QChar::toCaseFolded(base);
    CollationElement element{kLetterBase + letterRank(base), 0};
    for (char32_t mark : marks)
        addMark(element, mark);
    return element;
}

// Precomputed elements of the Latin blocks; the rest is computed on demand.
struct ElementTables {
    static constexpr char32_t kLatinEnd = 0x250;
    static constexpr char32_t kExtendedStart = 0x1E00;
    static constexpr char32_t kExtendedEnd = 0x1F00;
    std::array<CollationElement, kLatinEnd> latin{};
    std::array<CollationElement, kExtendedEnd - kExtendedStart> extended{};

    ElementTables()
    {
        for (char32_t c = 0; c < kLatinEnd; ++c)
            latin[c] = computeElement(c);
        for (char32_t c = kExtendedStart; c < kExtendedEnd; ++c)
            extended[c - kExtendedStart] = computeElement(c);
    }
};

const ElementTables& tables()
{
    static const ElementTables instance;
    return instance;
}

// ASCII weights for the fast path.
struct AsciiTable {
    std::array<char32_t, 128> primary{};
    constexpr AsciiTable()
    {
        for (char32_t c = 0; c < 128; ++c) {
            if (c >= U'A' && c <= U'Z')
                primary[c] = kLetterBase + letterRank(c + 32);
            else if (c >= U'a' && c <= U'z')
                primary[c] = kLetterBase + letterRank(c);
            else
                primary[c] = c;
        }
    }
};
constexpr AsciiTable kAscii;

struct Utf16Reader {
    const char16_t* p;
    const char16_t* end;

    bool done() const { return p == end; }
    bool nextIsAscii() const { return p == end || *p < 0x80; }
    char32_t decode(const char16_t*& q) const
    {
        const char16_t u = *q++;
        if (QChar::isHighSurrogate(u) && q != end && QChar::isLowSurrogate(*q))
            return QChar::surrogateToUcs4(u, *q++);
        return u;
    }
    char32_t take() { return decode(p); }
    char32_t peek() const
    {
        const char16_t* q = p;
        return decode(q);
    }
};

struct Utf8Reader {
    const unsigned char* p;
    const unsigned char* end;

    bool done() const { return p == end; }
    bool nextIsAscii() const { return p == end || *p < 0x80; }
    char32_t decode(const unsigned char*& q) const
    {
        const unsigned char b = *q++;
        if (b < 0x80)
            return b;
        int extra;
        char32_t cp;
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
            return 0xFFFD;
        }
        if (end - q < extra)
            return 0xFFFD;
        for (int i = 0; i < extra; ++i) {
            if ((q[i] & 0xC0) != 0x80)
                return 0xFFFD;
            cp = (cp << 6) | (q[i] & 0x3F);
        }
        q += extra;
        return cp;
    }
    char32_t take() { return decode(p); }
    char32_t peek() const
    {
        const unsigned char* q = p;
        return decode(q);
    }
};

template <typename Reader>
CollationElement readElement(Reader& reader)
{
    const char32_t c = reader.take();
    if (c < 0x80 && reader.nextIsAscii())
        return {kAscii.primary[c], 0};
    CollationElement element = collationElementOf(c);
    if (isLetterWeight(element.primary)) {
        while (!reader.done()) {
            const char32_t next = reader.peek();
            if (!isCombiningMark(next))
                break;
            reader.take();
            addMark(element, next);
        }
    }
    return element;
}

template <typename Reader>
int compareWith(Reader a, Reader b)
{
    int secondary = 0;
    for (;;) {
        if (a.done())
            return b.done() ? secondary : -1;
        if (b.done())
            return 1;
        const CollationElement ea = readElement(a);
        const CollationElement eb = readElement(b);
        if (ea.primary != eb.primary)
            return ea.primary < eb.primary ? -1 : 1;
        if (secondary == 0 && ea.secondary != eb.secondary)
            secondary = ea.secondary < eb.secondary ? -1 : 1;
    }
}

// Compares the leading ASCII runs a character at a time. Returns the result
// when an ASCII difference decides it (marks that may follow cannot change the
// order of two different ASCII letters), or when the shorter text is all
// ASCII and ends there (the longer one is greater whatever follows; equal
// lengths are equal: ASCII has no accents). Otherwise sets `resume` to where
// the general comparison has to start: the character before the first
// non-ASCII one, which marks may still modify, and answers 0.
template <typename Unit>
int compareAsciiPrefix(const Unit* a, std::size_t lengthA, const Unit* b, std::size_t lengthB,
                       std::size_t& resume, bool& decided)
{
    const std::size_t n = std::min(lengthA, lengthB);
    std::size_t i = 0;
    for (; i < n; ++i) {
        const auto x = static_cast<char32_t>(a[i]);
        const auto y = static_cast<char32_t>(b[i]);
        if ((x | y) >= 0x80)
            break;
        if (x != y && kAscii.primary[x] != kAscii.primary[y]) {
            decided = true;
            return kAscii.primary[x] < kAscii.primary[y] ? -1 : 1;
        }
    }
    if (i == n) {
        decided = true;
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    }
    resume = i > 0 ? i - 1 : 0;
    decided = false;
    return 0;
}

QStringView trimTrailingBlanks(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.first(n);
}

std::string_view trimTrailingBlanks(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

Utf16Reader readerOf(QStringView text)
{
    const auto* data = reinterpret_cast<const char16_t*>(text.utf16());
    return {data, data + text.size()};
}

} // namespace

CollationElement collationElementOf(char32_t codePoint)
{
    if (codePoint < 0x80)
        return {kAscii.primary[codePoint], 0};
    const ElementTables& t = tables();
    if (codePoint < ElementTables::kLatinEnd)
        return t.latin[codePoint];
    if (codePoint >= ElementTables::kExtendedStart && codePoint < ElementTables::kExtendedEnd)
        return t.extended[codePoint - ElementTables::kExtendedStart];
    return computeElement(codePoint);
}

char32_t foldCase(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= U'A' && codePoint <= U'Z' ? codePoint + 32 : codePoint;
    return QChar::toCaseFolded(codePoint);
}

} // namespace detail

using detail::CollationElement;

int compareJetText(QStringView a, QStringView b)
{
    a = detail::trimTrailingBlanks(a);
    b = detail::trimTrailingBlanks(b);
    if (a.size() == b.size()
        && (a.utf16() == b.utf16() || std::memcmp(a.utf16(), b.utf16(), a.size() * sizeof(char16_t)) == 0))
        return 0;
    const auto* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const auto* pb = reinterpret_cast<const char16_t*>(b.utf16());
    const auto la = static_cast<std::size_t>(a.size());
    const auto lb = static_cast<std::size_t>(b.size());
    std::size_t resume = 0;
    bool decided = false;
    if (const int order = detail::compareAsciiPrefix(pa, la, pb, lb, resume, decided); decided)
        return order;
    return detail::compareWith(detail::Utf16Reader{pa + resume, pa + la}, detail::Utf16Reader{pb + resume, pb + lb});
}

namespace {

// The general comparison of two UTF-8 texts, blanks trimmed.
[[gnu::noinline]] int compareUtf8Texts(std::string_view a, std::string_view b)
{
    a = detail::trimTrailingBlanks(a);
    b = detail::trimTrailingBlanks(b);
    if (a == b)
        return 0;
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    std::size_t resume = 0;
    bool decided = false;
    if (const int order = detail::compareAsciiPrefix(pa, a.size(), pb, b.size(), resume, decided); decided)
        return order;
    return detail::compareWith(detail::Utf8Reader{pa + resume, pa + a.size()},
                               detail::Utf8Reader{pb + resume, pb + b.size()});
}

} // namespace

int compareJetTextUtf8(std::string_view a, std::string_view b)
{
    // Keys compared by the engine are mostly the same bytes, blanks and all,
    // or differ first at two ASCII characters other than the blank: their
    // weights decide (a mark after an ASCII letter only adds an accent, or
    // turns n into ñ, which sorts between n and o), and a text that ends
    // there sorts first.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a.data() + i, 8);
        std::memcpy(&wb, b.data() + i, 8);
        if (wa != wb)
            break;
    }
    while (i < common && a[i] == b[i])
        ++i;
    const int x = i < a.size() ? static_cast<unsigned char>(a[i]) : -1;
    const int y = i < b.size() ? static_cast<unsigned char>(b[i]) : -1;
    if (x < 0 && y < 0)
        return 0;
    if (x < 0x80 && y < 0x80 && x != ' ' && y != ' ') {
        if (x < 0)
            return -1;
        if (y < 0)
            return 1;
        const char32_t wx = detail::kAscii.primary[x];
        const char32_t wy = detail::kAscii.primary[y];
        if (wx != wy)
            return wx < wy ? -1 : 1;
    }
    return compareUtf8Texts(a, b);
}

bool jetTextEqual(QStringView a, QStringView b) { return compareJetText(a, b) == 0; }

QString jetTextFoldKey(QStringView text)
{
    // Each weight becomes two code units below the surrogate range, so plain
    // code-unit order is weight order. Primaries first; then, only when some
    // letter has an accent, a 0 separator and the secondaries (trailing
    // zeros left out, which keeps the order).
    text = detail::trimTrailingBlanks(text);
    QString key;
    key.reserve(text.size() * 2);
    QVarLengthArray<char32_t, 64> secondaries;
    qsizetype lastAccent = -1;
    auto reader = detail::readerOf(text);
    while (!reader.done()) {
        const CollationElement e = detail::readElement(reader);
        key.append(QChar(char16_t(1 + (e.primary >> 15))));
        key.append(QChar(char16_t(e.primary & 0x7FFF)));
        if (e.secondary != 0)
            lastAccent = secondaries.size();
        secondaries.append(e.secondary);
    }
    if (lastAccent >= 0) {
        key.append(QChar(char16_t(0)));
        for (qsizetype i = 0; i <= lastAccent; ++i) {
            key.append(QChar(char16_t(secondaries[i] >> 15)));
            key.append(QChar(char16_t(secondaries[i] & 0x7FFF)));
        }
    }
    return key;
}

namespace {

int jetTextCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareJetTextUtf8(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
                              std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

} // namespace

void registerJetCollation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, &jetTextCollation, nullptr);
}

} // namespace platform::db
