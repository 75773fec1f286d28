#include "runs/RunsWindows.h"

#include "platform/FormFactory.h"
#include "runs/frmFACTURACION.h"

namespace runs {

void registerRunsWindows()
{
    platform::registerFormMaker<frmFACTURACION>();
}

} // namespace runs
