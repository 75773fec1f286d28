#pragma once
// Registers the master-data windows by name: "frmEMPRESAS", "frmCLIENTES" and
// "frmCONTRATOS".

namespace masterdata {

void registerMasterDataWindows();

} // namespace masterdata
