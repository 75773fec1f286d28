#pragma once
// Registers the payer-invoice window "frmFACTURASPAGADOR", which the run,
// payer and service-user windows open by name, and its detail-line window
// "frmFACTURASPAGADORDETALLES".

namespace invoices {

void registerInvoiceWindows();

} // namespace invoices
