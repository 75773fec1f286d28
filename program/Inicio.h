#pragma once
// Start-up: checks that the library answers, shows the splash, signs the user
// in, loads the settings, loads and shows the main window (opened by its name
// "frmMain"), runs the version check when it is switched on and checks that
// the working context is complete.

#include <functional>

namespace program::Inicio {

// Runs start-up. True when windows are up and the program goes on in the
// event loop; false when it ends here (library refused, sign-in failed or
// cancelled).
bool Main();

// Seams for tests: the library check (throws when the library does not
// answer) and the version check. An empty function puts the real one back.
void setLibraryCheck(std::function<void()> check);
void setVersionCheck(std::function<void()> check);

} // namespace program::Inicio
