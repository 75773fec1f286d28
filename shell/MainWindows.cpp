#include "shell/MainWindows.h"

#include "platform/FormFactory.h"
#include "shell/frmAcerca_de.h"
#include "shell/frmMain.h"

namespace shell {

void registerMainWindows()
{
    platform::registerFormMaker<frmMain>();
    platform::registerFormMaker<frmAcerca_de>();
}

} // namespace shell
