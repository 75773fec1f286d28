/*
 * Gives the platform form factory one maker for each report layout type and for the report
 * launcher, so that each of these windows can be created through the factory.
 */
#include "invoices/ReportWindows.h"

#include "invoices/DRFacturasCliente.h"
#include "invoices/DRFacturasPagador.h"
#include "invoices/DRFacturasPagadorLista.h"
#include "invoices/DRPagadoresConUsuarios.h"
#include "invoices/DRPagadoresListaGeneral.h"
#include "invoices/DRUsuariosListaGeneral.h"
#include "invoices/frmINFORMES.h"

#include "platform/FormFactory.h"

namespace invoices {

// This must run before any of these eight windows is opened through the factory. Each call
// registers the maker for the one type it names.
void registerReportWindows()
{
    platform::registerFormMaker<DRFacturasPagador>();
    platform::registerFormMaker<DRFacturasPagador2>();
    platform::registerFormMaker<DRFacturasCliente>();
    platform::registerFormMaker<DRFacturasPagadorLista>();
    platform::registerFormMaker<DRPagadoresListaGeneral>();
    platform::registerFormMaker<DRPagadoresConUsuarios>();
    platform::registerFormMaker<DRUsuariosListaGeneral>();
    platform::registerFormMaker<frmINFORMES>();
}

} // namespace invoices
