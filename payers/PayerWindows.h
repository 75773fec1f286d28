#pragma once
// Registers the payer windows by name: "FrmPAGADORES_MOTIVOBAJA" and
// "frmPAGADORES_PARAMINF".

namespace payers {

void registerPayerWindows();

} // namespace payers
