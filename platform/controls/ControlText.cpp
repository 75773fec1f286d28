#include "platform/controls/ControlText.h"

#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/VbError.h"

namespace platform::controls {

QString displayText(const Variant& value, const QString& pattern)
{
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Error:
    case VarType::Binary:
        return {};
    default:
        break;
    }
    try {
        return pattern.isEmpty() ? CStr(value) : Format(value, pattern);
    } catch (const VbError&) {
        return {};
    }
}

namespace {

// Without the trailing blanks, which the database's text comparison ignores
// (a code written padded, "COM  ", is the list's "COM").
QStringView withoutTrailingBlanks(const QString& text)
{
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1) == QLatin1Char(' '))
        --length;
    return QStringView(text).left(length);
}

} // namespace

bool sameListText(const QString& a, const QString& b)
{
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}

bool startsWithListText(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace platform::controls
