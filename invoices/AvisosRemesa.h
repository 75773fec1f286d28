#pragma once
// What a remittance's computer still has to be told once its record
// (RemesaEnCurso.h) is gone: the program's own table AVISOS_REMESA, made by
// the first notice written.
//
// - Terminada: written in the transaction that clears the record of a
//   remittance whose files took their final names, removed once its last
//   box was shown. Left behind (the program killed in between), that
//   computer's next start says that the remittance was completed.
// - Liquidada: written by a desk that settled another computer's record
//   while that computer's remittance had claimed it to name its files and
//   did not finish, when its receipts went back to pending. That computer's
//   file, if it took its final name there after all, charges receipts no
//   longer sent: its remittance (if still running) or its next start sets
//   it aside.

#include "platform/ProcessIdentity.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace invoices::Recibos {

struct AvisoRemesa {
    enum class Tipo { Terminada, Liquidada };
    std::int64_t id = 0;
    Tipo tipo = Tipo::Terminada;
    // The bank file's final path, size and SHA-256 (hex); its archive's
    // path and SHA-256, empty when it is not packed.
    QString fichero;
    std::int64_t bytes = 0;
    QString huella;
    QString archivo;
    QString huellaArchivo;
    std::optional<platform::ProcessIdentity> dueno; // the program that made it (none: an earlier build's record)
    QDateTime fecha;                                // when its marks were written
    std::int32_t recibos = 0;                       // receipts its marks changed
    std::int64_t centimos = -1;                     // what its file charges them; -1 when unknown
    std::int32_t devueltos = 0;                     // Liquidada: how many went back to pending
    std::int64_t centimosDevueltos = -1;            // and for how much; -1 when unknown
};

// Writes `aviso` inside the transaction open on `tarvo` (making the table
// first when the file lacks it); its id. Errors reach the caller.
std::int64_t AnotaAviso(platform::db::Connection& tarvo, const AvisoRemesa& aviso);

// Every notice, oldest first; none when the file has no table. Errors
// reach the caller.
std::vector<AvisoRemesa> AvisosRemesa(platform::db::Connection& tarvo);

// The Liquidada notice of the bank file `fichero` whose SHA-256 is
// `huella`, if there is one. Errors reach the caller.
std::optional<AvisoRemesa> AvisoLiquidada(platform::db::Connection& tarvo, const QString& fichero, const QString& huella);

// Removes the notice `id` (nothing when it is gone). Errors reach the caller.
void BorraAviso(platform::db::Connection& tarvo, std::int64_t id);

} // namespace invoices::Recibos
