/*
 * Adds frmOptions to the platform form catalogue so it can be opened by name.
 */
#include "shell/OptionsWindow.h"

#include "platform/FormFactory.h"
#include "shell/frmOptions.h"

namespace shell {

void registerOptionsWindow()
{
    platform::registerFormMaker<frmOptions>();
}

} // namespace shell
