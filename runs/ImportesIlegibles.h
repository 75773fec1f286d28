#pragma once
// The payer-invoice list's query made to read a stored value that its
// amounts are made of and that is no number (a text in a VAT rate, price or
// units field) as empty: each such field is read through CDbl, which gives
// Null for a text that holds no number. That invoice's amounts that depend
// on it come out empty, not as zero; the other invoices keep theirs.

#include <QString>

namespace runs {

// The query with every amount field of the invoices and their lines read
// through CDbl; a query without them is returned as it is.
QString leeImportesIlegiblesComoNulos(const QString& consulta);

} // namespace runs
