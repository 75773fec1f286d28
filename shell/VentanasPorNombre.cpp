/*
 * Opens windows by name through the platform form catalogue. When the catalogue gives none, it
 * shows an information box naming the window and returns null.
 */
#include "shell/VentanasPorNombre.h"

#include "app/AppTitle.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"

namespace shell {

void avisaVentanaNoDisponible(const QString& nombre)
{
    platform::MsgBox(QStringLiteral("La ventana ") + nombre + QStringLiteral(" no está disponible en esta versión."),
                     platform::mb::Information + platform::mb::OKOnly, app::appTitle());
}

QWidget* ventanaPorNombre(const QString& nombre)
{
    QWidget* window = platform::formByName(nombre);
    if (!window)
        avisaVentanaNoDisponible(nombre);
    return window;
}

} // namespace shell
