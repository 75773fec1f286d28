#pragma once
// The makers of the run folder's dialogs: the bulk invoice-state and
// receipt-state dialogs (found by name by the billing engine) and the two
// yearly billing summaries.

namespace runs {

void registerRunDialogs();

} // namespace runs
