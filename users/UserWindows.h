#pragma once
// Registers the service-user windows by name: "FrmUSUARIOS_GRUPOS",
// "FrmUSUARIOS_MOTIVOBAJA".

namespace users {

void registerUserWindows();

} // namespace users
