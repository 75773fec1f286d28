/*
 * Registers the application user list and its record window with the window factory, list first.
 */
#include "appusers/ApplicationUserWindows.h"

#include "appusers/frmUsuariosApli.h"
#include "appusers/frmUsuariosApliLista.h"
#include "platform/FormFactory.h"

namespace app {

void registerApplicationUserWindows()
{
    platform::registerFormMaker<frmUsuariosApliLista>();
    platform::registerFormMaker<frmUsuariosApli>();
}

} // namespace app
