#pragma once
// Throwing away a billing run's payer invoices, and writing them again for a
// run that has none. The run row itself is never touched; both bring the
// year's NUMFACT counters up to date afterwards.

#include "billing/Facturacion.h"
#include "billing/RegistroFacturacion.h"

#include <QString>

#include <cstdint>

namespace platform::db {
class Connection;
}

namespace billing {

// Deletes every payer invoice of the run (company, contract, ANYO_FACT,
// NUM_FACT) on the connection given, their lines going with them by the
// database's cascade. With preguntar, asks first (No by default; No gives
// "Proceso cancelado." and deletes nothing). Answers how many invoices were
// deleted once committed, or 0 when nothing was deleted (cancelled, or the
// database refused it: both messages shown, or one plain box for a locked
// or read-only database). The deletion and the recomputed counters of
// the run's year are committed together: counters that cannot be stored
// (said) leave every invoice in place. Waits a second afterwards.
std::int32_t EliminaFacturasPag(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFacturacion, platform::db::Connection& cn, bool preguntar);

// Asks for the numbering again in the dialog titled "Numeración de Facturas"
// (year and first number hidden, the run's own proposed) and writes the
// run's invoices. numeracion is the run's numbering (year, run number, first
// invoice number, users' base number, document text); the confirmed year and
// numbers are written back into it. Answers the invoices written; 0 when the
// user cancelled ("Operación cancelada por el usuario.") or on a failure.
// The invoices and the recomputed counters are committed together: a
// failure leaves the run without invoices and the counters as they were. After the commit the
// writer's summary is offered.
std::int32_t GeneraFacturasPagadorDeFacturacion(RegistroFacturacion& registro, RegistroNumeracion& numeracion);

} // namespace billing
