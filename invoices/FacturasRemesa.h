#pragma once
// Which payer invoices a remittance takes: the criteria and the two counts
// the driver makes before it writes the file.
//
// An invoice qualifies when its state is "EM", "PR" or "VE", it is paid by
// direct debit ("AC"), its receipt is pending or returned ("PE", "D1",
// "D2", "D3") and it is marked for the next remittance. One flagged the
// same way but still in state "PE" is held back.

#include "invoices/Recibos.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

namespace platform::db {
class Recordset;
}

namespace invoices::Recibos {

// The billing run a remittance is made for.
struct ClaveFacturacion {
    QString COD_EMPRESA;
    QString COD_CTO;
    QString ANYO_FACT;
    QString NUM_FACT;
};

// The run's invoices (company and contract alone when todas), values quoted.
QString criterioFacturasDeLaRemesa(bool todas, const ClaveFacturacion& clave);
// The receipt condition of a qualifying invoice, without the run.
QString condicionReciboActivo();
// The one invoice of key `factura`, values quoted.
QString criterioFactura(const ClaveFactura& factura);

// Counted over CONS_FACTURAS_PAGADOR_BASE_COMPLETA; an error shows the
// standard box of the procedure and gives 0.
std::int32_t NumFacturasReciboActivo(bool todas, const ClaveFacturacion& clave);
std::int32_t NumFacturasPendientes(bool todas, const ClaveFacturacion& clave);

// The accounts (CCC_PAG) of the contract's payers, by their NIF's
// platform::db::jetTextFoldKey (NIFs compared as Jet compares them); a
// grouped receipt charges its payer's. Errors reach the caller.
QHash<QString, platform::Variant> CuentasDePagadores(const QString& codEmpresa, const QString& codCto);

// The receipt rows of the qualifying invoices, one per invoice in the file's
// order (CONS_RECIBO_DETALLES-AGRUPADO): the run's, found through the run's
// invoices, or every run's when todas, with only what the grouped writer
// reads (the invoice's key and NUM_FACT, NIF_PAG, IMP, ACUENTAIMP_FACTPAG).
// In the rollback journal read in pieces of the same order, each a read of
// its own, so that other desks' saves never wait long for it.
std::shared_ptr<platform::db::Recordset> LeeRecibos(bool todas, const ClaveFacturacion& clave);

// The qualifying invoices that give a receipt: those whose amount to collect
// (their receipt lines less the amount on account, in cents) is above 0, as
// the debit-record writers take them. -1 after the standard box of an error,
// or after the box naming a qualifying invoice whose amounts cannot be
// charged (RecibosIlegibles.h). With `leidos` the rows read are left there,
// at their first row, for the writer: the receipts are read once. With
// `filas` the number of qualifying invoices read is left there.
std::int32_t NumRecibosACobrar(bool todas, const ClaveFacturacion& clave,
                               std::shared_ptr<platform::db::Recordset>* leidos = nullptr, std::int32_t* filas = nullptr);

} // namespace invoices::Recibos
