#pragma once
// The receipt-state update after a remittance: the invoices whose receipts
// went into the file move "PE" to "EM", "D1" to "R1", "D2" to "R2", "D3" to
// "R3" and lose their next-remittance mark, in one transaction on TARVO.

#include "invoices/Recibos.h"

#include <cstdint>
#include <vector>

namespace invoices::Recibos {

class ProgresoRemesa;

// What the update gives when another remittance sent receipts of the file
// to the bank after the file was built.
inline constexpr std::int32_t kEnviadosPorOtraRemesa = -2;

// Updates the written invoices that still qualify. Asks first (OK/Cancel);
// when fewer still qualify than were written, asks whether to go on with
// those. Gives the rows changed, 0 when nothing was changed (after its
// box, or No to the question) and -1 when the user cancelled. When the bank
// already holds the receipt of a written invoice (another remittance marked
// it meanwhile) nothing is changed, no box is shown, the result is
// kEnviadosPorOtraRemesa and `enviadas` receives how many; that check and
// the marks are one transaction. `cambiadas`, when given, receives the keys
// of the invoices changed. `progreso`, when given, shows the invoices
// updated.
std::int32_t ActualizaEstadoRecibosRemesa(const std::vector<ClaveFactura>& escritas,
                                          std::vector<ClaveFactura>* cambiadas = nullptr,
                                          std::int32_t* enviadas = nullptr, ProgresoRemesa* progreso = nullptr);

// How many of the written invoices have a receipt the bank already holds
// ("EM", "PR", "CO", "R1"-"R3"), read on TARVO now. Errors reach the caller.
std::int32_t RecibosYaEnviados(const std::vector<ClaveFactura>& escritas);

// Gives the invoices an update changed back their receipt state ("EM" to
// "PE", "R1" to "D1", ...) and their mark, in one transaction, without a
// box; false when that failed and nothing was changed.
bool DeshaceEstadoRecibosRemesa(const std::vector<ClaveFactura>& cambiadas);

} // namespace invoices::Recibos
