#pragma once
// A bulk change of a run's invoices, written all or nothing: every write of
// the walk goes into one transaction on the invoices' own connection.

#include <functional>

namespace platform::db {
class Recordset;
}

namespace billing {

// Runs recorre (which writes through facturas and answers how many
// invoices it changed) inside one transaction on facturas' connection and
// commits it. On any failure, the commit's included, nothing stays
// written: the transaction is rolled back, facturas is read again so that
// it shows the rows as they are, and the error reaches the caller.
int cambiaEnBloque(platform::db::Recordset& facturas, const std::function<int()>& recorre);

} // namespace billing
