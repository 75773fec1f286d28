#include "masterdata/MasterDataWindows.h"

#include "masterdata/frmCONTRATOS.h"

#include "platform/FormFactory.h"

namespace masterdata {

void registerMasterDataWindows()
{
    platform::registerFormMaker<frmCONTRATOS>();
}

} // namespace masterdata
