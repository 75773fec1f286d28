#pragma once
// Control characters in texts that reach fields and files: Unicode's
// category Cc, the C0 codes U+0000 to U+001F, DEL and the C1 codes U+0080 to
// U+009F (line breaks, tabs and NUL among them).

#include <QChar>
#include <QString>

namespace platform {

bool isControlCharacter(QChar c);
bool hasControlCharacters(const QString& text);

// The text without its control characters; with keepLineFeeds a line feed
// stays (a notes box's line break).
QString withoutControlCharacters(const QString& text, bool keepLineFeeds = false);

// The text with each control character replaced by `by`, so the length and
// the positions of the other characters do not change.
QString controlCharactersReplaced(const QString& text, QChar by = QLatin1Char(' '));

} // namespace platform
