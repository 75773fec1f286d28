#include "users/UserWindows.h"

#include "users/frmUSUARIOS_PARAMINF.h"

#include "platform/FormFactory.h"

namespace users {

void registerUserWindows()
{
    platform::registerFormMaker<frmUSUARIOS_PARAMINF>();
}

} // namespace users
