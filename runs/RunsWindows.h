#pragma once
// The windows of the runs folder, made by name: the billing-run window, the
// bulk invoice-state and receipt-state dialogs (found by name by the billing
// engine) and the two yearly billing summaries.

namespace runs {

void registerRunsWindows();

} // namespace runs
