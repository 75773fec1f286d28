#pragma once
// The billing-run window's reads and deletes: the contract's object, the
// criterion of the run's receipts sent to the bank, and the delete of one
// payer invoice of its list by its key.

#include "invoices/ConsultasDetallesFactura.h"
#include "platform/Variant.h"

#include <QString>

namespace platform::db {
class Connection;
class Recordset;
} // namespace platform::db

namespace runs::consultasFacturacion {

// OBJ_CTO of the company's contract (DLookup on the shared connection);
// Null when there is none.
platform::Variant objetoContrato(const QString& empresa, const QString& contrato);

// "COD_EMPRESA = '…' AND COD_CTO = '…' AND ANYO_FACTPAG = '…' AND NUM_FACT =
// '…'": the run's invoices for the count of receipts sent, each value's
// quotes doubled twice over, as the criterion has always been written.
QString criterioRecibosEnviados(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numero);

using invoices::ClaveFacturaPagador;
// The key of the payer invoice in the list's current row.
ClaveFacturaPagador claveFacturaPagador(const platform::db::Recordset& lista);

// "DELETE FROM FACTURAS_PAGADORES WHERE " the company and contract, then
// the other five key values quoted by Conv_String.
QString borradoFacturaPagador(const ClaveFacturaPagador& clave);
// Runs that delete on the connection; errors reach the caller.
void borraFacturaPagador(platform::db::Connection& cn, const ClaveFacturaPagador& clave);

} // namespace runs::consultasFacturacion
