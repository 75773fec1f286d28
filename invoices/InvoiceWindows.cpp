/*
 * Registers makers for the two payer-invoice windows with the form factory so they can be opened
 * by name; this must run before either window is opened.
 */
#include "invoices/InvoiceWindows.h"

#include "invoices/frmFACTURASPAGADOR.h"
#include "invoices/frmFACTURASPAGADORDETALLES.h"
#include "platform/FormFactory.h"

namespace invoices {

void registerInvoiceWindows()
{
    platform::registerFormMaker<frmFACTURASPAGADOR>();
    platform::registerFormMaker<frmFACTURASPAGADORDETALLES>();
}

} // namespace invoices
