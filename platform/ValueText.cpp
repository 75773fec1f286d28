#include "platform/ValueText.h"

#include "platform/Conversions.h"

namespace platform {

QString textOrEmpty(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : CStr(value);
}

QString nzText(const Variant& value)
{
    return value.isError() ? QString() : textOrEmpty(value);
}

QString trimmedTextOrEmpty(const Variant& value)
{
    return textOrEmpty(value).trimmed();
}

} // namespace platform
