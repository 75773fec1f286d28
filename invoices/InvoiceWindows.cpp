#include "invoices/InvoiceWindows.h"

#include "invoices/frmFACTURASPAGADOR.h"
#include "platform/FormFactory.h"

namespace invoices {

void registerInvoiceWindows()
{
    platform::registerFormMaker<frmFACTURASPAGADOR>();
}

} // namespace invoices
