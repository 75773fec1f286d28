#pragma once
// Registers the main window and the about window in the window factory.

namespace shell {

// frmMain and frmAcerca_de, under their names.
void registerMainWindows();

} // namespace shell
