#pragma once
// What became of the invoices a remittance file charges, as the database
// holds them now. Another desk may have deleted them, cancelled them, taken
// them out of the remittance, changed what they charge or the account they
// charge, or sent their receipts to the bank since the file was built: such
// a file must not be kept, nor its receipts marked.

#include "invoices/FacturasRemesa.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace invoices::Recibos {

// Why an invoice no longer gives the receipt a file holds.
enum class CambioFactura { Ninguno, Enviada, Eliminada, Anulada, SinMarca, Importe, Cuenta };

// What became of one invoice, by its row in FACTURAS_PAGADORES now (read on
// TARVO): Ninguno while it still qualifies for a remittance. Errors reach
// the caller.
CambioFactura CambioDeLaFactura(const ClaveFactura& factura);

void Anota(CambiosEnFacturas& cambios, CambioFactura cambio);

// Each invoice of the file against the run's qualifying receipts now (every
// run's when `todas`), read on TARVO: gone from them, it counts by
// CambioDeLaFactura; still there, it counts as Importe when it would be
// charged another amount (or to another payer) than `cobros` (in the order
// of `facturas`) say, else as Cuenta when on another account (the service
// user's for a run, the payer's when `todas`). Errors reach the caller.
CambiosEnFacturas FacturasCambiadas(bool todas, const ClaveFacturacion& clave, const std::vector<ClaveFactura>& facturas,
                                    const std::vector<CobroFactura>& cobros);

// The same for one invoice of the file, read alone: what `escrito` would
// charge it against what its receipt row of the run (every run's when
// `todas`) gives now. Errors reach the caller.
CambioFactura CambioDeLaFacturaEscrita(bool todas, const ClaveFacturacion& clave, const ClaveFactura& factura,
                                       const CobroFactura& escrito);

// The same for the invoices of a file written, none without reading when
// TARVO still stands where it stood before they were read (no desk has
// written since), and only those whose rows changed since when the change
// log can tell (ComprobacionRemesa.h).
CambiosEnFacturas CambiosDesdeLaLectura(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados);

// The box that tells a file was not kept because of `cambios`, out of the
// `facturas` it holds. `fichero` says what became of the file; `quedan`
// whether any invoice still qualifies (then generating it again helps);
// `todas` that the file charges the payers' accounts, not the users'.
QString textoCambiosEnFacturas(const CambiosEnFacturas& cambios, std::size_t facturas, const QString& fichero, bool quedan,
                               bool todas);

} // namespace invoices::Recibos
