#pragma once
// The receipt-state update after a remittance: the invoices whose receipts
// went into the file move "PE" to "EM", "D1" to "R1", "D2" to "R2", "D3" to
// "R3" and lose their next-remittance mark, in one transaction on TARVO.

#include "invoices/FacturasRemesa.h"

#include "schema/ChangeLog.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace invoices::Recibos {

class ProgresoRemesa;

// What the update gives when another desk changed invoices of the file
// (deleted, cancelled, unmarked, another amount, or their receipts sent to
// the bank) after the file was built.
inline constexpr std::int32_t kCambiadasEnOtroPuesto = -2;

// Updates the invoices the file charges (`grabados`, of the run, or every
// run when `todas`). Asks first (OK/Cancel), before anything is locked.
// Then, from one snapshot of the database (platform/db/SnapshotWrite.h),
// checks that each invoice still stands as the file charges it
// (CambiosEnRemesa.h; nothing to read when no desk has written since the
// file's invoices were read) and marks them all in one statement, holding
// the write lock for the marks alone; another desk's commit in between
// sends the check round again. In the rollback journal, where a reader
// keeps the other desks' commits out, the check reads outside any
// transaction and the marks' transaction reads under its write lock only
// what was committed since (CompruebaYMarca, ComprobacionRemesa.h).
// `anota`, when given, runs after the marks
// in the same transaction (the file's record). The commit is on the disk
// when this returns (platform/db/DurableCommits.h). When one invoice does
// not stand, nothing is changed, no box is shown, the result is
// kCambiadasEnOtroPuesto and `cambios` receives what changed. No box waits
// while the database is held. Gives the rows changed, 0 when nothing was
// changed (after its box) and -1 when the user cancelled. `cambiadas`,
// when given, receives the keys of the invoices changed. `progreso`, when
// given, shows the step.
std::int32_t ActualizaEstadoRecibosRemesa(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados,
                                          std::vector<ClaveFactura>* cambiadas = nullptr,
                                          CambiosEnFacturas* cambios = nullptr, ProgresoRemesa* progreso = nullptr,
                                          const std::function<void(platform::db::Connection&)>& anota = {});

// The marks themselves, in the transaction open on `tarvo`, in one
// statement: the receipts of the invoices of rowids `filas` (a JSON array)
// to their next state, their mark cleared. The change log keeps them as
// one change for each run of `facturaciones` (the runs of those invoices),
// not one per receipt. The rows changed; errors reach the caller.
std::int64_t MarcaRecibos(platform::db::Connection& tarvo, const QString& filas,
                          const std::vector<schema::WholeRun>& facturaciones);

// The keys of `facturas` as one JSON array.
QString ClavesJson(const std::vector<ClaveFactura>& facturas);

// Gives the invoices of `claves` (ClavesJson) that an update changed back
// their receipt state ("EM" to "PE", "R1" to "D1", ...) and their mark, in
// the transaction open on `tarvo`; the rows changed. Errors reach the
// caller.
std::int32_t DevuelveEstadoRecibos(platform::db::Connection& tarvo, const QString& claves);

// How the invoices of `claves` (ClavesJson) stand now, read on `tarvo`:
// how many it names, how many of them are there, how many of those stand as
// the marks leave a receipt (sent, "EM" or "R1"-"R3", and unmarked), and
// the billing runs they belong to. Errors reach the caller.
struct EstadoDeLasMarcas {
    std::int64_t nombradas = 0;
    std::int64_t halladas = 0;
    std::int64_t comoLasMarcas = 0;
    std::vector<schema::WholeRun> facturaciones;
};
EstadoDeLasMarcas LeeEstadoDeLasMarcas(platform::db::Connection& tarvo, const QString& claves);

} // namespace invoices::Recibos
