/*
 * Registers six runs windows with the form factory so each can be made by name: the billing run
 * and its list, the invoice-state and receipt-state dialogs, and both yearly billing summaries.
 */
#include "runs/RunsWindows.h"

#include "platform/FormFactory.h"
#include "runs/frmESTADOSFACTURA.h"
#include "runs/frmESTADOSRECIBO.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_LISTA.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

namespace runs {

void registerRunsWindows()
{
    platform::registerFormMaker<frmFACTURACION>();
    platform::registerFormMaker<frmESTADOSFACTURA>();
    platform::registerFormMaker<frmESTADOSRECIBO>();
    platform::registerFormMaker<frmFACTURACION_LISTA>();
    platform::registerFormMaker<frmFACTURACION_RESUMEN>();
    platform::registerFormMaker<frmFACTURACION_RESUMEN_ESTADOS>();
}

} // namespace runs
