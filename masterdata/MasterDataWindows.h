#pragma once
// Registers the master-data windows by name: "frmEMPRESAS", "frmCLIENTES",
// "frmCONTRATOS", "frmCONTRATOS_CONSULTA", "FrmTIPOS_IVA", the contract's
// concept groups "FrmCONCEPTOS_GRUPOS", and the profile windows
// "frmPERFILES", "frmPERFILES_CONCEPTOS" and "frmPERFILES_SELECCION".

namespace masterdata {

void registerMasterDataWindows();

} // namespace masterdata
