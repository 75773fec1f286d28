#pragma once
// A bulk write of a run's invoices through a recordset of them, logged as
// one change per billing run (schema::logWholeRuns) instead of one per
// invoice and line: a remittance checking meanwhile reads every invoice of
// those runs again.

#include "schema/ChangeLog.h"

#include <functional>
#include <vector>

namespace platform::db {
class Connection;
class Recordset;
} // namespace platform::db

namespace billing {

// The billing runs (COD_EMPRESA, COD_CTO, ANYO_FACTPAG, NUM_FACT) of every
// row the recordset holds, each once, in the order first met; none when it
// lacks one of those columns.
std::vector<schema::WholeRun> facturacionesDe(const platform::db::Recordset& facturas);

// Runs `escribe`, which writes on `cn`, in the transaction open there, only
// invoices of `facturas`' rows (and, by cascade, their lines): logged once
// per run of those rows. With no run to name, or where the file keeps every
// row (schema::logWholeRuns), logged row by row. Errors reach the caller.
void escribeEnBloque(const platform::db::Recordset& facturas, platform::db::Connection& cn,
                     const std::function<void()>& escribe);

} // namespace billing
