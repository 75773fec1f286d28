/*
 * Makes both billing windows creatable by name through the form registry, each through its class's
 * maker.
 */
#include "billing/BillingWindows.h"

#include "billing/frmGENERACIONFACTURAS.h"
#include "billing/frmMENU_FACTURACION.h"

#include "platform/FormFactory.h"

namespace billing {

void registerBillingWindows()
{
    platform::registerFormMaker<frmMENU_FACTURACION>();
    platform::registerFormMaker<frmGENERACIONFACTURAS>();
}

} // namespace billing
