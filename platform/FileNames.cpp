/*
 * Three string checks, each a chain of rejections: isFileNamePiece refuses separators, ":", ".."
 * anywhere and control characters, and isSafeFileName builds on staysInFolder and adds the
 * reserved characters.
 */
#include "platform/FileNames.h"

#include "platform/ControlCharacters.h"

namespace platform {

bool isFileNamePiece(const QString& piece)
{
    // ".." is refused anywhere in a piece, so "a..b" fails too.
    return !piece.contains(QLatin1Char('/')) && !piece.contains(QLatin1Char('\\')) && !piece.contains(QLatin1Char(':'))
           && !piece.contains(QLatin1String("..")) && !hasControlCharacters(piece);
}

bool staysInFolder(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

bool isSafeFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    if (name.isEmpty() || !staysInFolder(name) || hasControlCharacters(name))
        return false;
    for (const QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

} // namespace platform
