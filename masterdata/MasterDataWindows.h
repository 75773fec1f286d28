#pragma once
// Registers the master-data windows by name: "frmEMPRESAS" and "frmCLIENTES".

namespace masterdata {

void registerMasterDataWindows();

} // namespace masterdata
