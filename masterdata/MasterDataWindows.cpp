#include "masterdata/MasterDataWindows.h"

#include "masterdata/frmCLIENTES.h"
#include "masterdata/frmCONTRATOS.h"
#include "masterdata/frmEMPRESAS.h"

#include "platform/FormFactory.h"

namespace masterdata {

void registerMasterDataWindows()
{
    platform::registerFormMaker<frmEMPRESAS>();
    platform::registerFormMaker<frmCLIENTES>();
    platform::registerFormMaker<frmCONTRATOS>();
}

} // namespace masterdata
