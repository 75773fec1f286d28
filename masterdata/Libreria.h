#pragma once
// The process-wide library objects as the master-data windows use them:
// titled with the application title, so their boxes are the program's.

#include "tarvolib/clsFGen.h"
#include "tarvolib/clsMensajes.h"

namespace masterdata {

tarvolib::clsFGen& fgen();
// The messages of fgen().
tarvolib::clsMensajes& mensajes();

} // namespace masterdata
