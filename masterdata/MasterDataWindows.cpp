#include "masterdata/MasterDataWindows.h"

#include "masterdata/frmCLIENTES.h"
#include "masterdata/frmEMPRESAS.h"

#include "platform/FormFactory.h"

namespace masterdata {

void registerMasterDataWindows()
{
    platform::registerFormMaker<frmEMPRESAS>();
    platform::registerFormMaker<frmCLIENTES>();
}

} // namespace masterdata
