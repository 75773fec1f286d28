#pragma once
// The query of the payer-invoice window: the invoices that match whichever
// of the opener's values hold one, each with its run, contract, payer and
// service user, in key order.

#include <QString>

#include <cstdint>

namespace invoices {

// What an opener hands to the payer-invoice window (empty texts and a user
// code of 0 filter nothing).
struct SeleccionFacturas {
    QString CodEmpresa;
    QString CodContrato;
    QString AnyoFactura;
    QString NumFacturacion;
    QString NumFactura;
    QString LetraFactura;
    QString NumFacturaUsuario;
    QString NifPagador;
    std::int32_t CodUsuario = 0;
};

// The WHERE text without "WHERE": company and contract when the contract is
// given, then " AND " and each further value given as a text literal, the
// user code unquoted. Empty when nothing is given.
QString filtroFacturasPagador(const SeleccionFacturas& seleccion);

// The whole SELECT with the filter (none when empty) and the key order.
QString consultaFacturasPagador(const QString& filtro);

} // namespace invoices
