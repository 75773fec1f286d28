#include "users/UserWindows.h"

#include "users/FrmUSUARIOS_GRUPOS.h"
#include "users/FrmUSUARIOS_MOTIVOBAJA.h"

#include "platform/FormFactory.h"

namespace users {

void registerUserWindows()
{
    platform::registerFormMaker<FrmUSUARIOS_GRUPOS>();
    platform::registerFormMaker<FrmUSUARIOS_MOTIVOBAJA>();
}

} // namespace users
