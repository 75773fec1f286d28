#pragma once
// Registers the service-user windows by name: "FrmUSUARIOS_GRUPOS",
// "FrmUSUARIOS_MOTIVOBAJA", "frmUSUARIOS_PARAMINF", "frmUSUARIOS_CONSULTA",
// "frmUSUARIOS", "frmBUSCAUSUARIO", "frmUSUARIOS_CAMBIOPAGADOR",
// "frmUSUARIOS_LISTADO", "frmUSUARIOS_CONCEPTOS".

namespace users {

void registerUserWindows();

} // namespace users
