#pragma once
// The six process-wide library objects. Each is made on its first use;
// LiberaObjetosLibreria() releases them all and the next use makes a fresh
// one (untitled until AppOrigen is written again).

#include "tarvolib/clsCSQL.h"
#include "tarvolib/clsFFechas.h"
#include "tarvolib/clsFGen.h"
#include "tarvolib/clsFZip.h"
#include "tarvolib/clsMensajes.h"
#include "tarvolib/clsProfile.h"

namespace app::Objetos {

tarvolib::clsMensajes& clsMensajes();
tarvolib::clsCSQL& clsCSQL();
tarvolib::clsFFechas& clsFFechas();
tarvolib::clsFGen& clsFGen();
tarvolib::clsProfile& clsProfile();
tarvolib::clsFZip& clsFZip();

// Which of the six is made now (a test reads it).
bool estaCreado(const char* nombre);

// Releases clsCSQL, clsFFechas, clsFGen, clsFZip, clsProfile and clsMensajes,
// in this order.
void LiberaObjetosLibreria();

} // namespace app::Objetos
