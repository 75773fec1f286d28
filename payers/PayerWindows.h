#pragma once
// Registers the payer windows by name.

namespace payers {

void registerPayerWindows();

} // namespace payers
