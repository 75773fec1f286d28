#include "payers/PayerWindows.h"

#include "payers/FrmPAGADORES_MOTIVOBAJA.h"

#include "platform/FormFactory.h"

namespace payers {

void registerPayerWindows()
{
    platform::registerFormMaker<FrmPAGADORES_MOTIVOBAJA>();
}

} // namespace payers
