#pragma once
// What the payer-invoice window shows as the amount still to collect of the
// invoice on screen: the amount, or nothing and a notice naming the value
// that no amount can be charged with, as the invoice's other outputs name it.

#include "invoices/ConsultasDetallesFactura.h"
#include "platform/Variant.h"

#include <QString>

#include <optional>

namespace invoices {

// The invoice shown and its amount on account, as stored or as typed.
struct CobroFactura {
    ClaveFacturaPagador clave;
    QString usuario;              // COD_USU
    bool conLineas = false;       // the totals have a row
    std::optional<double> total;  // SumaDeTOTAL; none when its lines give none
    platform::Variant aCuenta;
    bool tecleado = false;        // typed: an empty text counts 0
};

struct ImporteACobrarMostrado {
    QString importe; // "0" without lines; empty when it cannot be given
    QString aviso;   // why it is empty; empty when it is not
};

// "0" without lines; otherwise the total less the amount on account
// (importeACobrar), unless the invoice holds a value its outputs refuse
// (DatosIlegibles), or the amount on account is no number (Null counts 0),
// passes the largest amount or makes the amount to collect pass it: then
// nothing, and the notice names the invoice, the field and its value. The
// invoice's stored values are searched only when a figure is missing or
// out of bounds.
ImporteACobrarMostrado importeACobrarMostrado(const CobroFactura& factura);

} // namespace invoices
