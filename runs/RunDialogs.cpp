/*
 * Registers the makers of four windows, the bulk invoice-state and receipt-state dialogs and both
 * yearly billing summaries, so each can be made by name.
 */
#include "runs/RunDialogs.h"

#include "runs/frmESTADOSFACTURA.h"
#include "runs/frmESTADOSRECIBO.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "platform/FormFactory.h"

namespace runs {

void registerRunDialogs()
{
    platform::registerFormMaker<frmESTADOSFACTURA>();
    platform::registerFormMaker<frmESTADOSRECIBO>();
    platform::registerFormMaker<frmFACTURACION_RESUMEN>();
    platform::registerFormMaker<frmFACTURACION_RESUMEN_ESTADOS>();
}

} // namespace runs
