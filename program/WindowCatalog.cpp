/*
 * Fills the window registry by calling each module's registration function once. Windows opened by
 * name, such as frmMain during start-up, can then be made; main() calls this before start-up runs.
 */
#include "program/WindowCatalog.h"

#include "appusers/ApplicationUserWindows.h"
#include "billing/BillingWindows.h"
#include "invoices/InvoiceWindows.h"
#include "invoices/ReportWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payers/PayerWindows.h"
#include "runs/RunsWindows.h"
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
    invoices::registerInvoiceWindows();
    masterdata::registerMasterDataWindows();
    runs::registerRunsWindows();
    users::registerUserWindows();
    payers::registerPayerWindows();
}

} // namespace program
