#pragma once
// Registers the master-data windows by name: "frmCONTRATOS".

namespace masterdata {

void registerMasterDataWindows();

} // namespace masterdata
