#pragma once
// What the invoice-state and receipt-state dialogs share: the library's
// messages titled with the program, the closing question, the refresh of
// the billing-run window's invoice list and the error box of an apply pass.

#include <QString>

#include <exception>

class QPushButton;
class QWidget;

namespace tarvolib {
class clsMensajes;
}

namespace runs::EstadosComun {

// The shared message object, titled with the program's title.
const tarvolib::clsMensajes& mensajes();

// "¿Desea cerrar esta ventana y volver a "Facturación"?" (Yes the default);
// true on Yes.
bool preguntaCerrar();

// After the dialog closed on Yes: the billing-run window, when loaded, gets
// the focus.
void vuelveAFacturacion();

// The billing-run window, when loaded, requeries its invoice list (its
// invokable RequeryFacturasPagador). False when there is no such window or
// it has no such method.
bool refrescaFacturacion();

// The name of the billing-run window's invokable that requeries its list.
inline constexpr const char* kMetodoRequery = "RequeryFacturasPagador";

// The dialogs' buttons (cmdOK the default, cmdCancel) and their layout:
// the current-state frame, the new-state frame, the note when given, and
// the buttons on the right.
void disposicion(QWidget& dialogo, QWidget* actual, QWidget* nuevo, QWidget* nota, QPushButton* ok,
                 QPushButton* cancel);

// "Nº " + number + CR + description with the icon given (0: none), and
// that no invoice has changed (a pass is all or nothing).
void muestraError(const std::exception& error, int icono);

} // namespace runs::EstadosComun
