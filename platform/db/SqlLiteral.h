#pragma once
// Text values written into SQL statements.

#include <QString>

namespace platform::db {

// The text between single quotes, an embedded quote doubled
// ("O'Brien" -> 'O''Brien'), nothing trimmed.
QString textLiteral(const QString& text);

// The text with each single quote doubled and no quotes around it, for a
// value placed inside a literal the statement quotes itself.
QString quotesDoubled(const QString& text);

} // namespace platform::db
