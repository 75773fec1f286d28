#pragma once
// What a remittance's marks wrote for each of its receipts, kept with its
// record (RECIBOS_EN_CURSO, schema/RemesasEnCurso.h) while its file does not
// stand under its final name: written in the marks' transaction, read as
// the settling finds the receipts, and the marks taken back receipt by
// receipt.

#include "invoices/DecisionRemesa.h"
#include "invoices/Recibos.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform::db {
class Connection;
}

namespace invoices::Recibos {

// Writes the rows of the record `id`, in the marks' transaction: each
// receipt's key (`claves`), its state before the marks (read after them)
// and what the file charges it (`cobros`, in the same order; the payer's
// account when `agrupada`, the service user's otherwise). The rows of
// other records naming the same receipts (freed since and marked again
// now) become this one's: no longer theirs; so do those receipts of a
// waiting record of an earlier build (which has no rows), by a note kept
// with it. Errors reach the caller.
void AnotaRecibos(platform::db::Connection& tarvo, std::int64_t id, const std::vector<ClaveFactura>& claves,
                  const std::vector<CobroFactura>& cobros, bool agrupada);

// The receipts of the record `id` as the database holds them now, in the
// order of its rows, with their keys (as JSON arrays): still as its marks
// left them, freed or changed, deleted, or marked by a later remittance;
// and whether they owe what their line of the file charges (the amount to
// collect of their receipt lines, the NIF, the account). A record of an
// earlier build has no rows: its receipts are read from the keys it names
// (`facturas`, ClavesJson), those a later remittance marked again by its
// notes, and what its file charged them is unknown.
// Errors reach the caller.
struct RecibosLeidos {
    std::vector<ReciboEnCurso> recibos;
    QStringList claves;
};
RecibosLeidos LeeRecibosEnCurso(platform::db::Connection& tarvo, std::int64_t id, const QString& facturas);

// Gives the receipts that `d` sends back (of `leidos`) their state before
// the marks and their mark, those still as the marks left them, in the
// transaction open on `tarvo`; how many. Errors reach the caller.
std::int32_t DevuelveRecibos(platform::db::Connection& tarvo, const DecisionRemesa& d, const RecibosLeidos& leidos);

} // namespace invoices::Recibos
