#pragma once
// Registers the master-data windows by name: "frmCONTRATOS",
// "frmCONTRATOS_CONSULTA", "FrmTIPOS_IVA".

namespace masterdata {

void registerMasterDataWindows();

} // namespace masterdata
