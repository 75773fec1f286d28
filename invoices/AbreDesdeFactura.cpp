/*
 * Opens a window from an invoice. An already open window is closed first, after the user agrees.
 * The new window's members are then set (the flag, then the context) before it is shown as an MDI
 * child or as a modeless window.
 */
#include "invoices/AbreDesdeFactura.h"

#include "forms/Libreria.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "regista/HostContract.h"
#include "shell/FForm.h"
#include "shell/VentanasPorNombre.h"

namespace invoices {

namespace {
const QString kLlamado = QStringLiteral("LlamadoDesdeFacturas");
}

bool abreVentanaDesdeFactura(const QString& loadedName, const QString& makerName,
                             const QList<QPair<QString, QVariant>>& contexto)
{
    if (shell::FForm::FormularioAbierto(loadedName)) {
        if (forms::mensajes().MsjFormularioEstaAbiertoDeseaVolverAAbrirlo() != platform::mb::Yes)
            return false;
        QWidget* abierta = platform::findForm(loadedName);
        // The flag is set false before unloading, so the closing window behaves as if it was not
        // opened from an invoice.
        regista::setWindowMember(abierta, kLlamado, false);
        platform::unloadForm(abierta);
    }
    QWidget* ventana = shell::ventanaPorNombre(makerName);
    // Null when no window of that name can be made; nothing is set in that case.
    if (!ventana)
        return false;
    regista::setWindowMember(ventana, kLlamado, true);
    // Context members are set after the flag and in list order, so a repeated member name keeps
    // its last value.
    for (const auto& [miembro, valor] : contexto)
        regista::setWindowMember(ventana, miembro, valor);
    // The window is shown as an MDI child when an MDI area exists, and as a modeless window
    // otherwise.
    return platform::mdiArea() ? platform::showMdiChild(*ventana) : platform::showModeless(*ventana);
}

} // namespace invoices
