#pragma once
// What the main window's toolbar, its drop-down items and its menu items
// open: the window's name, how it is shown and what the main window does
// afterwards. The main window looks the windows up by name.

#include <QString>

#include <optional>

namespace shell::MainDispatch {

enum class Como {
    Hija,               // child window of the frame, not waited for
    ModalPropia,        // modal, the main window as owner
    ModalPropiaOculta,  // made invisible first, then modal and owned
};

enum class Despues {
    Nada,
    Cascada,                 // cascade the child windows
    RefrescaUsuario,         // the user panel
    RefrescaEmpresaContrato, // the company panel, then the contract panel
};

struct Apertura {
    QString ventana;
    Como como = Como::Hija;
    Despues despues = Despues::Nada;
};

enum class Accion { Ninguna, Abre, PagadoresDefecto, UsuariosDefecto, Salir };

struct Destino {
    Accion accion = Accion::Ninguna;
    Apertura apertura; // accion Abre
};

// Toolbar1_ButtonClick by the button's key; Ninguna for a key of no row.
Destino destinoBoton(const QString& key);
// Toolbar1_ButtonMenuClick by the drop-down item's key.
Destino destinoMenuBoton(const QString& key);

// The configuration items restricted to "ADMIN" (mnuMotBajaPagadores,
// mnuMotBajaUsuarios, mnuTiposIVa, mnuUsuariosApli, mnuViewOptions).
std::optional<Apertura> aperturaConfiguracion(const QString& item);

// The window the setting names: "frmUSUARIOS" (exactly) opens frmUSUARIOS,
// anything else frmUSUARIOS_LISTADO; "frmPAGADORES" opens frmPagadores,
// anything else frmPAGADORES_LISTADO.
QString ventanaUsuariosDefecto(const QString& setting);
QString ventanaPagadoresDefecto(const QString& setting);

// Whether the main window opens that window on the current contract (the
// users, payers and billing windows): without one it is not opened.
bool trabajaConContratoActual(const QString& ventana);

} // namespace shell::MainDispatch
