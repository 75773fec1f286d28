#pragma once
// How the run time's values are kept in a SQLite database file, shared by
// every piece of the data layer:
// - yes/no columns hold -1 (true) and 0 (false), as Jet does;
// - dates are ISO texts, "YYYY-MM-DD" for a date alone and
//   "YYYY-MM-DD HH:MM:SS" when it has a time of day;
// - money and quantities are REAL;
// - text columns use the collation named kTextCollation (Jet's comparison);
//   texts are stored as UTF-8, unchanged (a leading U+FEFF and NUL
//   characters included).
// The declared type of a column tells which run-time type its values read as.

#include "platform/DateValue.h"

#include <QString>
#include <optional>

namespace platform::db {

inline constexpr int kJetTrue = -1;
inline constexpr int kJetFalse = 0;
inline constexpr const char* kTextCollation = "JETTEXT";

enum class ColumnKind {
    Unknown, // computed columns and undeclared types: read as stored
    Text,    // VARCHAR(n), CHAR(n)
    Memo,    // TEXT, MEMO, LONGTEXT
    Boolean, // BOOLEAN, YESNO, BIT
    Byte,    // TINYINT, BYTE
    Integer, // SMALLINT (16-bit)
    Long,    // INTEGER, INT, LONG, COUNTER (32-bit)
    Double,  // REAL, DOUBLE, FLOAT, SINGLE, CURRENCY, NUMERIC, DECIMAL
    Date,    // DATE, DATETIME
    Binary,  // BLOB, LONGBINARY, IMAGE
};

ColumnKind columnKindFromDeclaredType(const QString& declaredType);
// The n of VARCHAR(n)/CHAR(n)/TEXT(n); 0 when none is declared.
int declaredTextLength(const QString& declaredType);

// A stored text read back whole: unlike QString::fromUtf8, a leading U+FEFF
// is kept (it is part of the value, not a byte-order mark).
QString storedText(const char* utf8, qsizetype bytes);

QString isoDateText(DateValue value);
std::optional<DateValue> parseIsoDateText(const QString& text);

} // namespace platform::db
