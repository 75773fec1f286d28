#include "program/WindowCatalog.h"

#include "app/ApplicationUserWindows.h"
#include "billing/BillingWindows.h"
#include "invoices/ReportWindows.h"
#include "payers/PayerWindows.h"
#include "shell/MainWindows.h"
#include "shell/OptionsWindow.h"
#include "users/UserWindows.h"

namespace program {

void registerWindows()
{
    app::registerApplicationUserWindows();
    shell::registerMainWindows();
    shell::registerOptionsWindow();
    billing::registerBillingWindows();
    invoices::registerReportWindows();
    users::registerUserWindows();
    payers::registerPayerWindows();
}

} // namespace program
