#pragma once
// The windows that keep the application users: the list
// "frmUsuariosApliLista" and the record window "frmUsuariosApli".

namespace app {

// Registers both windows with the window factory under their names.
void registerApplicationUserWindows();

} // namespace app
