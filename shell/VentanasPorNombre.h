#pragma once
// Windows opened by name from menus, the toolbar and buttons. A window this
// version does not have yet is reported to the user in one box, never as
// a program error.

#include <QString>

class QWidget;

namespace shell {

// "La ventana " + name + " no está disponible en esta versión.", with the
// information icon, an OK button and the application title.
void avisaVentanaNoDisponible(const QString& nombre);

// The window of that name (platform::formByName); when there is none, the
// box above and null.
QWidget* ventanaPorNombre(const QString& nombre);

} // namespace shell
