#pragma once
// Registers the master-data windows by name: "frmEMPRESAS", "frmCLIENTES",
// "frmCONTRATOS", "frmCONTRATOS_CONSULTA" and "FrmTIPOS_IVA".

namespace masterdata {

void registerMasterDataWindows();

} // namespace masterdata
