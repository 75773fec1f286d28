#pragma once
// The debit records of one billing run: one receipt (56-80, 56-81, 56-82
// for a down payment, 56-86 on request) for every invoice of the run that
// qualifies for the remittance and whose net amount (gross less the amount
// on account) is above zero, then the totals. The file is open and holds
// the two headers.
//
// Every receipt is filled before any is written: on any error nothing is
// written, a critical box tells why and the result is 0 receipts (the
// driver discards the file); so it is when the sum passes what the file
// holds. An invoice whose net amount alone passes what a receipt's field
// holds gives no receipt: it is left out, named in a box, and blocks no
// other (Recibos.h ExcluyeRecibo). A run without receipts also gives 0.

#include "invoices/Recibos.h"

#include <QString>

#include <memory>

namespace invoices {
class FicheroRemesa;
}

namespace platform::db {
class Recordset;
}

namespace invoices::Recibos {

RecibosGrabados GrabaRecibosFacturacion(const QString& codEmpresa, const QString& codCto, const QString& anyoFact,
                                        const QString& numFact, FicheroRemesa& fichero, bool conDomicilio);
// The same from the run's receipt rows as LeeRecibos read them, from their
// current row; the rows are closed afterwards.
RecibosGrabados GrabaRecibosFacturacion(const std::shared_ptr<platform::db::Recordset>& recibos, FicheroRemesa& fichero,
                                        bool conDomicilio);
// The same receipts filled and not written (for the driver's checks).
RecibosPreparados PreparaRecibosFacturacion(const std::shared_ptr<platform::db::Recordset>& recibos, bool conDomicilio);

} // namespace invoices::Recibos
