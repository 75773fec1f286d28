#pragma once
// Printing payer invoices, pro-forma invoices, client invoices and the two
// lists of a billing run through the banded report layouts.
//
// The layouts are windows opened by name (platform::formByName) that derive
// from platform::report::Report: "DRFacturasPagador", "DRFacturasPagador2",
// "DRFacturasCliente" and "DRFacturasPagadorLista". Each prints the command
// of the data environment it is bound to; the filter and sort set here on
// that command's recordset decide what it shows.

#include <QString>

namespace billing {

// The kind that prints client invoices, made of no payer invoice's values.
inline const QString kTipoFacturaCliente = QStringLiteral("FacturaCliente");

// Kinds, compared exactly: "factura", "factura_proforma", "FacturaCliente",
// "relacion" and "recibos-relacion"; any other prints and says nothing.
//
// Empty arguments are filled in, in order, and written back: kind
// "factura"; company and contract the working state's EMPRESA and CONTRATO;
// criterion "COD_EMPRESA='…' AND COD_CTO='…'"; sort order
// "ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG"
// ("ANYO_FACTCLI, NUMFACT_FACTCLI" for client invoices). The criterion is a
// recordset filter over the command's top-level rows; the two lists apply
// no sort.
//
// Ordinary invoices print with the contract's INFDETFACT_CTO layout:
// "DRFacturasPagador2" with the contract's margins (right = 1500 - left, at
// least 0), any other value with "DRFacturasPagador" and the company's
// footer. Nothing to print: "No existe ninguna factura para imprimir" (the
// two invoice kinds) or the same with a final stop (the others). The preview
// is modal; the wait pointer shows until it opens and is restored on every
// way out. Errors are reported in the standard box (401 is let pass).
void ImprimirFacturas(QString& tipo, QString& empresa, QString& contrato, QString& criterio, QString& orden);

} // namespace billing
