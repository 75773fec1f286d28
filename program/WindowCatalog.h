#pragma once
// The windows the program opens by name, registered with their makers.

namespace program {

// Registers the maker of every window of the program that is opened by name.
// Called once at start-up (and by tests that want the real windows).
void registerWindows();

} // namespace program
