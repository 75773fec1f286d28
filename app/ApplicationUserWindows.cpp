#include "app/ApplicationUserWindows.h"

#include "app/frmUsuariosApli.h"
#include "app/frmUsuariosApliLista.h"
#include "platform/FormFactory.h"

namespace app {

void registerApplicationUserWindows()
{
    platform::registerFormMaker<frmUsuariosApliLista>();
    platform::registerFormMaker<frmUsuariosApli>();
}

} // namespace app
