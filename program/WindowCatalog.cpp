#include "program/WindowCatalog.h"

#include "app/ApplicationUserWindows.h"
#include "billing/BillingWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/MainWindows.h"
#include "shell/OptionsWindow.h"

namespace program {

void registerWindows()
{
    app::registerApplicationUserWindows();
    shell::registerMainWindows();
    shell::registerOptionsWindow();
    billing::registerBillingWindows();
    masterdata::registerMasterDataWindows();
}

} // namespace program
