#pragma once
// Printing one payer invoice from its window, through the billing engine's
// ImprimirFacturas, with "Imprimiendo factura..." in the main window's
// status bar meanwhile.

#include "invoices/ConsultasDetallesFactura.h"

#include <QString>

namespace invoices {

// "factura_proforma" for the run's document type 2 or 3, else "factura".
QString tipoImpresionFactura(int tipoDocumento);

// The invoice's company, contract, year, number, letter and per-user
// number, quoted by Conv_String. The document text is not part of it, so
// an invoice and a credit invoice of one number print together.
QString criterioImpresionFactura(const ClaveFacturaPagador& clave);

// Writes the status-bar message, prints the invoice with the kind of its
// document type and clears the message. An error of the printing reaches
// the caller with the message left in place.
void imprimeFacturaPagador(const ClaveFacturaPagador& clave, int tipoDocumento);

// The main window's status-bar message; nothing when there is no main window.
void escribeEnBarraDeEstado(const QString& mensaje);
void borraBarraDeEstado();

} // namespace invoices
