#pragma once
// A recordset's source read again with one table's SQLite row id, so rows
// of a table without a usable key can be written back and recognised.
//
// Only a plain SELECT qualifies: one select (no UNION), no DISTINCT, no
// GROUP BY or HAVING, and the table named exactly once in its FROM (not
// inside a subquery). The row id is added as the last column, named
// kRowIdColumn, qualified by the table's alias when it has one.

#include "platform/db/ResultTable.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace platform::db {

inline const QString kRowIdColumn = QStringLiteral("rs_row_id");

// The Jet SQL text with the row id of table appended to the select list;
// empty when the text is not such a select (or cannot be read).
QString selectWithRowId(const QString& jetSql, const QString& table);

// The table such a select reads when its FROM is that one table alone;
// empty otherwise.
QString soleTableOf(const QString& jetSql);

// The row ids of rows read by such a select, taken out of them with their
// column (the last).
std::vector<std::int64_t> takeRowIds(ResultTable& rows);

} // namespace platform::db
