#include "masterdata/MasterDataWindows.h"

#include "masterdata/frmCLIENTES.h"

#include "platform/FormFactory.h"

namespace masterdata {

void registerMasterDataWindows()
{
    platform::registerFormMaker<frmCLIENTES>();
}

} // namespace masterdata
