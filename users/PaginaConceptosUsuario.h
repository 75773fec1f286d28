#pragma once
// The " C&onceptos Fijos" page of the service-user window: the concept
// lines of the window's current user (every line, whatever its dates) at
// their effective price, "Total a facturar:" (their sum; a line without
// amount counts 0) and "Total a cobrar:" (that total minus the amount on
// account, from the row or, while it is being typed, from its box; it may
// be negative). "Editar los Conceptos del Usuario" opens the user-concept
// window ("frmUSUARIOS_CONCEPTOS", by name) modally on the user and
// reloads the page after it; "&Refrescar" reloads it. The sort and row
// chosen in the grid survive a reload.
//
// The window hands the page what it needs of its current row through
// Anfitrion and calls FiltraConceptos() on its moves and activations and
// TotalConceptos(false) when the amount on account changes.

#include "forms/PaginaFacturas.h"

#include "platform/ErrorReport.h"
#include "platform/Variant.h"
#include "platform/db/DataControl.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DataGrid;
} // namespace platform::controls

namespace users {

class PaginaConceptosUsuario : public QWidget {
    Q_OBJECT
public:
    struct Anfitrion {
        // The window's recordset holds rows.
        std::function<bool()> hayFilas;
        // It stands on a row (not before the first or after the last).
        std::function<bool()> enFila;
        std::function<forms::ClaveTitular()> filaActual;
        // The row's ACUENTAIMP_USU.
        std::function<platform::Variant()> aCuentaFila;
        // The amount on account as its box shows it.
        std::function<QString()> aCuentaCaja;
        std::function<bool()> filaModificada;
        platform::ErrorContext errores{platform::OwnerKind::Form, QString()};
    };

    explicit PaginaConceptosUsuario(QWidget* parent = nullptr);

    void setAnfitrion(Anfitrion anfitrion) { anfitrion_ = std::move(anfitrion); }
    // Puts the window's amount-on-account panel beside the totals.
    void colocaACuenta(QWidget* panel);

    void FiltraConceptos();
    // fromRecord: the amount on account of the row, else of its box.
    void TotalConceptos(bool fromRecord);
    void EditaConceptos();
    // Closing the window: the list closed.
    void cerrar();

    platform::controls::DataGrid* grdDataGridCONCEPTOS() const { return grid_; }
    platform::controls::BoundTextBox* txtIMPTOT() const { return txtIMPTOT_; }
    platform::controls::BoundTextBox* txtTotalCobrar() const { return txtTotalCobrar_; }
    QPushButton* CmdEditarConceptos() const { return cmdEditar_; }
    QPushButton* cmdRefrescarConceptos() const { return cmdRefrescar_; }
    platform::db::DataControl& datConceptosRS() { return dat_; }

private:
    Anfitrion anfitrion_;
    platform::db::DataControl dat_;
    platform::controls::DataGrid* grid_ = nullptr;
    platform::controls::BoundTextBox* txtIMPTOT_ = nullptr;
    platform::controls::BoundTextBox* txtTotalCobrar_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
    QPushButton* cmdRefrescar_ = nullptr;
    QWidget* aCuenta_ = nullptr;
};

} // namespace users
