#include "platform/ControlCharacters.h"

#include <algorithm>

namespace platform {

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool hasControlCharacters(const QString& text) { return std::any_of(text.begin(), text.end(), isControlCharacter); }

QString withoutControlCharacters(const QString& text, bool keepLineFeeds)
{
    if (!hasControlCharacters(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isControlCharacter(c) || (keepLineFeeds && c == QLatin1Char('\n')))
            out.append(c);
    return out;
}

QString controlCharactersReplaced(const QString& text, QChar by)
{
    if (!hasControlCharacters(text))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (isControlCharacter(c))
            c = by;
    return out;
}

} // namespace platform
