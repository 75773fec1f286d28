#pragma once
// Actions over all the payer invoices of a billing run at once: handing them
// to the bulk invoice-state and receipt-state dialogs, and setting or
// clearing the next-remittance mark (PROXREM_FACTPAG).
//
// The invoices are "SELECT * FROM FACTURAS_PAGADORES WHERE " + criterion,
// read into a client-side updatable recordset on the connection given. When
// it selects nothing the user is told "No existe ninguna factura para
// actualizar. No se han efectuado cambios." and the answer is false (0).
// The recordset lives only for the call: it is closed and let go afterwards,
// also after an error. Errors are reported in the standard box and answer
// what the result held.

#include <QString>

#include <cstdint>

namespace platform::db {
class Connection;
class Recordset;
} // namespace platform::db

namespace billing {

// Shows frmESTADOSRECIBO over the selection (modal, no owner); true once it
// has been shown and closed.
bool ActualizaEstadosRecibos(const QString& criterio, platform::db::Connection& cn);

// Shows frmESTADOSFACTURA over the selection with the payment term in days;
// true once it has been shown and closed.
bool ActualizaEstadosFacturas(const QString& criterio, std::int16_t diasVencimiento, platform::db::Connection& cn);

// Asks which way the mark goes (Yes sets it, No clears it, Cancel — the
// default — does nothing) and applies it through ProximaRemesaValor. The
// number of invoices whose mark changed; 0 when cancelled.
std::int32_t ActualizaRecibosProxRemesa(const QString& criterio, platform::db::Connection& cn);

// After a Yes/No confirmation (No the default), applies MarcaProximaRemesa.
// Reports and answers the count (also 0); 0 when the user said No or on an
// error (then no mark has changed).
std::int32_t ProximaRemesaValor(platform::db::Recordset& facturas, bool valor);

// Walks the invoices from the first: with valor true, direct-debit rows
// ("AC") whose receipt is "PE", "D1", "D2" or "D3" and not marked get the
// mark; with valor false every marked row loses it. All or nothing
// (cambiaEnBloque): the number changed; after an error no mark has changed
// and the error reaches the caller.
std::int32_t MarcaProximaRemesa(platform::db::Recordset& facturas, bool valor);

} // namespace billing
