#include "payers/PayerWindows.h"

#include "payers/FrmPAGADORES_MOTIVOBAJA.h"
#include "payers/frmPAGADORES_PARAMINF.h"

#include "platform/FormFactory.h"

namespace payers {

void registerPayerWindows()
{
    platform::registerFormMaker<FrmPAGADORES_MOTIVOBAJA>();
    platform::registerFormMaker<frmPAGADORES_PARAMINF>();
}

} // namespace payers
