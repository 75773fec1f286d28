#pragma once
// Registers the service-user windows by name: "FrmUSUARIOS_GRUPOS",
// "FrmUSUARIOS_MOTIVOBAJA" and "frmUSUARIOS_PARAMINF".

namespace users {

void registerUserWindows();

} // namespace users
