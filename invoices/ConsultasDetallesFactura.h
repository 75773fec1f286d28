#pragma once
// The queries over the lines of one payer invoice (FACTURAS_PAGADORES_DETALLES):
// the invoice window's line list with each line's amount, VAT and total, its
// one-row totals, the line window's rows and its concept list. Values go in
// as quoted literals (Conv_String), so a quote in a key or a line text
// cannot break the statement.

#include <QString>

namespace invoices {

// The seven columns that key a payer invoice.
struct ClaveFacturaPagador {
    QString empresa;
    QString contrato;
    QString tipoDocumento; // TFACT_FACTPAG
    QString anyo;
    QString numero;
    QString letra;
    QString numeroUsuario;
};

// The invoice's lines with the user's name and the columns IMPORTE, IVA and
// TOTAL computed by the run's flags (GeneraSQLTotalesDetallesFactura), by
// user name, line order, concept and text. Lines and invoice are matched on
// all seven key columns, so an invoice and a credit invoice of the same
// number do not share lines. A line is listed only when its service user,
// the invoice's states and its way of payment exist. No final ";".
QString consultaLineasFactura(const ClaveFacturaPagador& clave, bool exento, bool ivaIncluido);

// One row over those lines: SumaDeNUNID_FACTPAGDET, SumaDeIMPORTE,
// SumaDeIVA and SumaDeTOTAL (the invoice's base and VAT in cents, added) with the invoice key and NIF_PAG; no row when the invoice has no
// listed line.
QString consultaTotalesFactura(const ClaveFacturaPagador& clave, bool exento, bool ivaIncluido);

// The line window's rows: those of the invoice (each key column that is
// not empty narrows them), narrowed to one concept and one line text when
// given, by order, concept and text. The company and contract must be given.
QString consultaDetallesLinea(const ClaveFacturaPagador& clave, const QString& concepto, const QString& descripcion);

// The contract's concepts for the line window's list: code, name,
// description and the price formatted "#,##0.00 €", by order and code.
QString consultaConceptosLinea(const QString& empresa, const QString& contrato);

} // namespace invoices
