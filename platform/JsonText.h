#pragma once
// JSON text written directly: a string quoted and escaped as RFC 8259 asks,
// for lists too long to go through QJsonDocument cheaply.

#include <QString>
#include <QStringView>

namespace platform {

// Appends `text` to `out` as one JSON string: between quotes, the quote
// and the backslash escaped, control characters as \n, \t... or \u00XX;
// every other character as it is.
void appendJsonString(QString& out, QStringView text);

} // namespace platform
