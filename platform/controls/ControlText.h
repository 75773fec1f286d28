#pragma once
// How controls turn values into the texts they show and compare.

#include "platform/Variant.h"

#include <QString>

namespace platform::controls {

// "" for Null, Empty, errors and binary values; Format(value, pattern) when
// a pattern is given; else the value's default text (CStr).
QString displayText(const Variant& value, const QString& pattern = {});

// Texts of list entries compared as the lists do: without regard to case,
// and with trailing blanks ignored as the database's text comparison does.
bool sameListText(const QString& a, const QString& b);
bool startsWithListText(const QString& text, const QString& prefix);

} // namespace platform::controls
