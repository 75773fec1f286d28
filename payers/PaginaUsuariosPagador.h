#pragma once
// The "&Usuarios" page of the payer window: every service user of the
// current payer, in every state (the state's text from ESTADOS), by display
// name; the sort and row chosen survive a refill. Its button and a double
// click on a user open the service-user window ("frmUSUARIOS", by name) on
// the payer, and on that user from the grid, placed 300 twips right of and
// below the payer window. Column 3 holds the user's code.

#include "forms/PaginaFacturas.h"

#include "platform/ErrorReport.h"
#include "platform/db/DataControl.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QPushButton;

namespace platform::controls {
class DataGrid;
}

namespace payers {

class PaginaUsuariosPagador : public QWidget {
    Q_OBJECT
public:
    struct Anfitrion {
        std::function<bool()> hayFilas;
        // The current payer row's key.
        std::function<forms::ClaveTitular()> filaActual;
        // The key as the header boxes and MkNIF show it.
        std::function<forms::ClaveTitular()> cajas;
        std::function<bool()> filaModificada;
        QWidget* ventana = nullptr;
        platform::ErrorContext errores{platform::OwnerKind::Form, QString()};
    };

    explicit PaginaUsuariosPagador(QWidget* parent = nullptr);

    void setAnfitrion(Anfitrion anfitrion) { anfitrion_ = std::move(anfitrion); }

    void FiltraUsuarios();
    // user 0: the payer's users from the first.
    void EditarUsuarios(std::int32_t user);
    void grdDataGridUSUARIOS_DblClick();
    void cerrar();

    platform::controls::DataGrid* grdDataGridUSUARIOS() const { return grid_; }
    QPushButton* CmdEditarUsuarios() const { return cmdEditar_; }
    platform::db::DataControl& datUsuariosRS() { return dat_; }

private:
    Anfitrion anfitrion_;
    platform::db::DataControl dat_;
    platform::controls::DataGrid* grid_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
};

} // namespace payers
