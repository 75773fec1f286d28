#pragma once
// Registers the payer windows by name: "FrmPAGADORES_MOTIVOBAJA".

namespace payers {

void registerPayerWindows();

} // namespace payers
