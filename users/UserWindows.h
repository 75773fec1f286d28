#pragma once
// Registers the service-user windows by name: "FrmUSUARIOS_GRUPOS",
// "FrmUSUARIOS_MOTIVOBAJA", "frmUSUARIOS_PARAMINF", "frmUSUARIOS_CONSULTA"
// and "frmUSUARIOS".

namespace users {

void registerUserWindows();

} // namespace users
