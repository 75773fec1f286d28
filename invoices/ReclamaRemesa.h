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

// How long a claim is held. A remittance renames its files within a moment
// of its claim (a rename in its own folder, a network folder included);
// ten minutes leave room for a slow share and for two computers' clocks
// some minutes apart. A claim older than that is a remittance whose
// program stopped between its claim and its rename: its record then gets
// the way-out question of any other computer's record, and the computer,
// if it comes back, finds it settled (AvisosRemesa.h).
inline constexpr qint64 kSegundosReclamacionViva = 10 * 60;

// Whether a claim taken at `cuando` may still be live at `ahora`; one that
// cannot be read is not.
bool ReclamacionViva(const QDateTime& cuando, const QDateTime& ahora);

} // namespace invoices::Recibos
