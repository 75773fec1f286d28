#pragma once
// The payer-invoice list's query, read again when a stored value that its
// amounts are made of is no number (a text in a VAT rate, price or units
// field): each such field is read through CDbl, which gives Null for a text
// that holds no number. That invoice's amounts that depend on it come out
// empty; the other invoices keep theirs.

#include <QString>

namespace runs {

// The query with every amount field of the invoices and their lines read
// through CDbl; a query without them is returned as it is.
QString leeImportesIlegiblesComoNulos(const QString& consulta);

} // namespace runs
