#pragma once
// Registers the billing engine's windows by name: "frmMENU_FACTURACION" and
// "frmGENERACIONFACTURAS".

namespace billing {

void registerBillingWindows();

} // namespace billing
