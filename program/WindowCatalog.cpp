#include "program/WindowCatalog.h"

#include "app/ApplicationUserWindows.h"
#include "billing/BillingWindows.h"
#include "invoices/ReportWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "runs/RunsWindows.h"
#include "shell/MainWindows.h"
#include "shell/OptionsWindow.h"

namespace program {

void registerWindows()
{
    app::registerApplicationUserWindows();
    shell::registerMainWindows();
    shell::registerOptionsWindow();
    billing::registerBillingWindows();
    invoices::registerReportWindows();
    masterdata::registerMasterDataWindows();
    runs::registerRunsWindows();
}

} // namespace program
