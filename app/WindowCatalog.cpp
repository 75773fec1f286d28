#include "app/WindowCatalog.h"

#include "app/ApplicationUserWindows.h"
#include "shell/MainWindows.h"
#include "shell/OptionsWindow.h"

namespace app {

void registerWindows()
{
    registerApplicationUserWindows();
    shell::registerMainWindows();
    shell::registerOptionsWindow();
}

} // namespace app
