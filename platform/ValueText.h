#pragma once
// A value as text where a missing value reads as nothing: the three ways
// windows and queries turn a field into a caption or a key.

#include "platform/Variant.h"

#include <QString>

namespace platform {

// CStr of the value; Null and Empty give "".
QString textOrEmpty(const Variant& value);

// CStr(Nz(value, "")): Null, Empty and Error values give "".
QString nzText(const Variant& value);

// textOrEmpty without leading and trailing blanks.
QString trimmedTextOrEmpty(const Variant& value);

} // namespace platform
