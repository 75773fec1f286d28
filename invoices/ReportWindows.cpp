#include "invoices/ReportWindows.h"

#include "invoices/DRFacturasCliente.h"
#include "invoices/DRFacturasPagador.h"

#include "platform/FormFactory.h"

namespace invoices {

void registerReportWindows()
{
    platform::registerFormMaker<DRFacturasPagador>();
    platform::registerFormMaker<DRFacturasPagador2>();
    platform::registerFormMaker<DRFacturasCliente>();
}

} // namespace invoices
