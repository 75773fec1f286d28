/*
 * Gathers the window registrations of four areas into one call, which main makes before start-up
 * runs.
 */
#include "app/WindowCatalog.h"

#include "app/ApplicationUserWindows.h"
#include "billing/BillingWindows.h"
#include "shell/MainWindows.h"
#include "shell/OptionsWindow.h"

namespace app {

void registerWindows()
{
    registerApplicationUserWindows();
    shell::registerMainWindows();
    shell::registerOptionsWindow();
    billing::registerBillingWindows();
}

} // namespace app
