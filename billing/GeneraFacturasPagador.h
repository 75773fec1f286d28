#pragma once
// The invoice writer of a billing run: one FACTURAS_PAGADORES row per billed
// service user (payers by surnames and name, their users by surnames and
// name), numbered by the run's per-user numbering kind, each followed by one
// FACTURAS_PAGADORES_DETALLES row per concept of the user, under the
// library's progress window.
//
// The writing runs inside a transaction on TARVO (a savepoint when the
// caller has one open, as the run driver and the regeneration do). Any
// invoice or line that cannot be written (a duplicate number, a trigger, a
// full disk, a lock, a damaged file), numbers beyond the numbering's width
// and any unexpected error stop the run at once: what this call wrote is
// rolled back, the cause (naming the invoice when one was refused) is told
// once with MsjGeneracionNoRealizada and the call answers -1; the caller
// then rolls back its own transaction, so nothing of the run stays. The
// NUMFACT counters are not written here.
//
// The closing question and the summary are not asked here: they belong after
// the caller has committed (OfreceResumenGeneracion with the summary the
// writer filled in).

#include "billing/Facturacion.h"
#include "billing/RegistroFacturacion.h"
#include "platform/ExactDecimal.h"

#include <QString>
#include <cstdint>

namespace billing {

// What a generation wrote, for its summary.
struct ResumenGeneracion {
    std::int32_t facturas = 0;
    // Each invoice's own figures (base and VAT rounded to cents, the total
    // the two added), added up exactly.
    platform::ExactDecimal base;
    platform::ExactDecimal iva;
    platform::ExactDecimal total;
    // The payer loop ran to its end: the closing question is due, also when
    // no invoice was written.
    bool completa = false;
};

// Writes the invoices of the run (its FACTURACION row must exist) with the
// numbering answers: the third field is the first invoice number (kind 1;
// 0, empty or not a number takes the year's counter + 1), the fourth the
// users' base invoice number (kinds 2 and 3), the fifth the document text.
// Answers the number of invoices written: 0 when the contract has no payer
// (after "No existen ningún Pagador de alta en el periodo a facturar.") or
// nobody was billed, -1 after a fault that stopped it (told; nothing of
// this call stays).
// The caller shows the hourglass; the writer leaves it as it found it.
std::int32_t GeneraFacturasPagador(const RegistroFacturacion& registro, const RegistroNumeracion& numeracion,
                                   ResumenGeneracion* resumen = nullptr);

// The number the run's first invoice takes, by the run's per-user numbering
// kind: 1, the invoice number (the dialog's first number; 0, empty or not a
// number takes the year's invoice counter + 1); 2, the per-user number (the
// year's per-user counter + 1); 3, per-user number 1; any other kind, 0 (the
// numbers do not advance).
std::int32_t PrimerNumeroFacturas(const RegistroFacturacion& registro, const RegistroNumeracion& numeracion);

// Whether `facturas` invoices numbered from PrimerNumeroFacturas fit the
// numbering's width: five digits of invoice number (kind 1, up to 99,999) or
// four of per-user number (kinds 2 and 3, up to 9,999). Empty when they fit;
// otherwise the message that says why the run cannot be generated.
QString NumeracionSinCabida(const RegistroFacturacion& registro, const RegistroNumeracion& numeracion,
                           std::int32_t facturas);

// The closing question "Facturas de Pagadores generadas correctamente" …
// "¿Desea ver el resumen?" (No by default) and, on Yes, the summary in the
// fixed-pitch text window. Nothing unless resumen.completa.
void OfreceResumenGeneracion(const ResumenGeneracion& resumen);

// The summary's text: heading, count and the three sums, the amounts ending
// in one column. A base or VAT text more than one character longer than the
// total's is an error (VbError 5).
QString TextoResumenGeneracion(const ResumenGeneracion& resumen);

// The selections the writer stands for, a query per payer and per user: the
// billed users of one payer (its NIF as the 9-character text), by surnames
// and name; the concept rows of one user, in line order.
QString SQLUsuariosAFacturarPagador(const RegistroFacturacion& registro, const QString& nifPagador);
QString SQLConceptosUsuario(const RegistroFacturacion& registro, std::int32_t codUsuario);

} // namespace billing
