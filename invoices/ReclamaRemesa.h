#pragma once
// The claim a remittance takes on its own record (REMESAS_EN_CURSO) before
// its files take their final names: from then on it is that remittance
// that finishes the record, and no other desk settles it while that
// remittance's program may still be running. The claim is the record's
// RECLAMADA_REMCUR (when it was taken, ISO 8601), a column this file adds
// to the table when it lacks it.
//
// The remittance checks that its record is still its own and claims it in
// one write transaction; a desk that settles records checks the claim in
// the write transaction in which it settles: the one that comes second
// finds the other's work done (the record gone, or claimed) and says so.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform::db {
class Connection;
}

namespace invoices::Recibos {

// Claims the record `registro` whose temporary file is `temporal`, in one
// durable write transaction on `tarvo`; false, changing nothing, when the
// record is gone or is not that remittance's (another desk settled it).
// Errors reach the caller.
bool ReclamaRegistro(platform::db::Connection& tarvo, std::int64_t registro, const QString& temporal);

// When the record `registro` was claimed by its remittance, read on
// `tarvo` (inside the caller's transaction); nothing when it was not, or
// the table has no claims yet. Errors reach the caller.
std::optional<QDateTime> Reclamacion(platform::db::Connection& tarvo, std::int64_t registro);

} // namespace invoices::Recibos
