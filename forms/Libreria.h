#pragma once
// The process-wide library objects as the windows use them:
// titled with the application title, so their boxes are the program's.

#include "tarvolib/clsFGen.h"
#include "tarvolib/clsMensajes.h"

#include <QString>

namespace forms {

tarvolib::clsFGen& fgen();
// The messages of fgen().
tarvolib::clsMensajes& mensajes();

// A window's company and contract: the working state's when its opener gave
// neither. False when either is still missing (the window cannot open).
bool tomaContratoDeTrabajo(QString& empresa, QString& contrato);

} // namespace forms
