#pragma once
// Registers the options window under its name for the window catalogue.

namespace shell {

// "frmOptions".
void registerOptionsWindow();

} // namespace shell
