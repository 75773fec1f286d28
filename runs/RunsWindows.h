#pragma once
// The billing-run windows, made by name.

namespace runs {

// Registers "frmFACTURACION".
void registerRunsWindows();

} // namespace runs
