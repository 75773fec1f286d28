/*
 * Parses a mask string into one Position per shown character, then answers the masked edit box's
 * questions about it: which characters a position takes and with what case, what an empty box
 * shows, and how to go between shown text and value. The constructor is the only writer of
 * positions_, and every other method only reads it. qtInputMask translates the positions back into
 * QLineEdit syntax one for one, so an index means the same position in this class and in the Qt
 * box.
 */
#include "platform/controls/EditMask.h"

namespace platform::controls {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

const QString kQtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");

} // namespace

EditMask::EditMask(const QString& mask) : mask_(mask)
{
    // A case marker applies to each position after it until the next marker. The marker adds no
    // position itself, hence the continue.
    Case letterCase = Case::Keep;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        Position position;
        position.letterCase = letterCase;
        switch (c.unicode()) {
        case '>': letterCase = Case::Upper; continue;
        case '<': letterCase = Case::Lower; continue;
        // A trailing backslash with nothing to escape is dropped and adds no position.
        case '\\':
            if (i + 1 < mask.size())
                position.literal = mask.at(++i);
            else
                continue;
            break;
        case '#': position.kind = Kind::Digit; break;
        case '9': position.kind = Kind::Digit; position.optional = true; break;
        case 'A': position.kind = Kind::Alphanumeric; break;
        case 'a': position.kind = Kind::Alphanumeric; position.optional = true; break;
        case '?': position.kind = Kind::Letter; break;
        case '&': position.kind = Kind::Any; break;
        case 'C': position.kind = Kind::Any; position.optional = true; break;
        // The decimal and thousands separators are swapped and become the literals ',' and '.' of
        // the Spanish display.
        case '.': position.literal = QLatin1Char(','); break;
        case ',': position.literal = QLatin1Char('.'); break;
        default: position.literal = c; break;
        }
        positions_.push_back(position);
    }
}

int EditMask::literalCount() const
{
    int count = 0;
    for (const Position& p : positions_)
        count += p.kind == Kind::Literal ? 1 : 0;
    return count;
}

QString EditMask::qtInputMask(QChar prompt) const
{
    if (positions_.empty())
        return {};
    QString out;
    Case current = Case::Keep;
    for (const Position& p : positions_) {
        // A case marker is written only when a typed position's case differs from the last marker
        // written. Literals take no case, so they never trigger one. '!' turns case change off
        // again.
        if (p.kind != Kind::Literal && p.letterCase != current) {
            out += p.letterCase == Case::Upper ? QStringLiteral(">")
                : p.letterCase == Case::Lower  ? QStringLiteral("<")
                                               : QStringLiteral("!");
            current = p.letterCase;
        }
        switch (p.kind) {
        case Kind::Literal:
            // Characters Qt reads as mask syntax get a backslash so they stay literal; a literal
            // '9' is written as '\9'.
            if (kQtMeta.contains(p.literal))
                out += QLatin1Char('\\');
            out += p.literal;
            break;
        case Kind::Digit: out += p.optional ? QLatin1Char('0') : QLatin1Char('9'); break;
        case Kind::Alphanumeric: out += p.optional ? QLatin1Char('n') : QLatin1Char('N'); break;
        case Kind::Letter: out += QLatin1Char('A'); break;
        case Kind::Any: out += p.optional ? QLatin1Char('x') : QLatin1Char('X'); break;
        }
    }
    // Qt's ';' suffix sets the blank character: "###" with '_' gives "999;_".
    out += QLatin1Char(';');
    out += prompt;
    return out;
}

bool EditMask::accepts(int index, QChar c) const
{
    if (index < 0 || index >= length())
        return false;
    const Position& p = positions_[static_cast<size_t>(index)];
    switch (p.kind) {
    case Kind::Literal: return c == p.literal;
    case Kind::Digit: return isAsciiDigit(c);
    case Kind::Alphanumeric: return isAsciiDigit(c) || isAsciiLetter(c);
    case Kind::Letter: return isAsciiLetter(c);
    // An Any position takes every printable character, not only ASCII ones.
    case Kind::Any: return c.isPrint();
    }
    return false;
}

QChar EditMask::cased(int index, QChar c) const
{
    if (index < 0 || index >= length())
        return c;
    switch (positions_[static_cast<size_t>(index)].letterCase) {
    case Case::Upper: return c.toUpper();
    case Case::Lower: return c.toLower();
    case Case::Keep: break;
    }
    return c;
}

int EditMask::firstTypedPosition() const
{
    int index = 0;
    while (index < length() && positions_[static_cast<size_t>(index)].kind == Kind::Literal)
        ++index;
    return index;
}

QString EditMask::emptyText(QChar prompt) const
{
    QString out;
    for (const Position& p : positions_)
        out += p.kind == Kind::Literal ? p.literal : prompt;
    return out;
}

QString EditMask::clipText(const QString& text, QChar prompt) const
{
    if (positions_.empty())
        return text;
    QString out;
    // Characters beyond the mask's length are ignored, and so are prompts in typed positions.
    // Under "###\-###", "12_-4__" gives "124".
    const int n = std::min(length(), static_cast<int>(text.size()));
    for (int i = 0; i < n; ++i) {
        if (positions_[static_cast<size_t>(i)].kind == Kind::Literal)
            continue;
        if (text.at(i) != prompt)
            out += text.at(i);
    }
    return out;
}

QString EditMask::layout(const QString& value, QChar prompt) const
{
    if (positions_.empty())
        return value;
    QString out = emptyText(prompt);
    int pos = 0;
    // Traced with "###\-###": in "123-456" the '-' matches the literal, so the text lays out as
    // itself. In "123456" the literal is passed when '4' arrives, which also gives "123-456". A
    // rejected letter leaves the position where it was and is dropped.
    for (const QChar c : value) {
        bool consumed = false;
        while (pos < length() && positions_[static_cast<size_t>(pos)].kind == Kind::Literal) {
            const bool same = positions_[static_cast<size_t>(pos)].literal == c;
            ++pos;
            if (same) {
                consumed = true;
                break;
            }
        }
        if (consumed)
            continue;
        // Once every position is filled, the rest of the value is ignored.
        if (pos >= length())
            break;
        if (c == prompt) {
            ++pos;
            continue;
        }
        const QChar placed = cased(pos, c);
        if (accepts(pos, placed)) {
            out[pos] = placed;
            ++pos;
        }
    }
    return out;
}

} // namespace platform::controls
