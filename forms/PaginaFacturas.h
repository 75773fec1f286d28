#pragma once
// The "&Facturas" page of the user and payer windows: the payer invoices of
// the window's current user or payer, loaded only when asked for with
// "&Carga Facturas" and emptied again when the window moves to another
// user or payer; from it the payer-invoice window ("frmFACTURASPAGADOR",
// opened by name) opens on the user's or payer's invoices, or on the
// grid's invoice. The window gives the page the SELECT of a key's invoices.
//
// The window hands the page what it needs of its current row through
// Anfitrion and calls it on its moves and activations:
//   alMoverse(otroTitular) on a move to a row (otroTitular: another user or
//   payer), vaciar() on a move off the rows, alActivarse() on activation.
// Columns 2 to 5 of the grid hold the invoice's year, number, letter and
// per-user number in both kinds of page.

#include "platform/ErrorReport.h"
#include "platform/db/DataControl.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace platform::controls {
class DataGrid;
}

namespace forms {

// Whose invoices a page lists.
enum class TitularFacturas { Usuario, Pagador };

// A user's or payer's key: company, contract and the user code or the NIF.
struct ClaveTitular {
    QString company;
    QString contract;
    std::int32_t user = 0;
    QString nif;
};

class PaginaFacturas : public QWidget {
    Q_OBJECT
public:
    struct Anfitrion {
        // The window's recordset holds rows.
        std::function<bool()> hayFilas;
        // The current row's key, for the list.
        std::function<ClaveTitular()> filaActual;
        // The key as the window's boxes show it, for the invoice window.
        std::function<ClaveTitular()> cajas;
        // The window's row has unsaved changes.
        std::function<bool()> filaModificada;
        // The window was itself opened from the payer-invoice window.
        std::function<bool()> llamadoDesdeFacturas;
        // The window whose left edge places the invoice window.
        QWidget* ventana = nullptr;
        // Owner of the error boxes.
        platform::ErrorContext errores{platform::OwnerKind::Form, QString()};
    };

    // The SELECT of a key's invoices.
    using Consulta = std::function<QString(const ClaveTitular&)>;

    PaginaFacturas(TitularFacturas titular, Consulta consulta, QWidget* parent = nullptr);

    void setAnfitrion(Anfitrion anfitrion) { anfitrion_ = std::move(anfitrion); }

    // Fills the page (load) or empties it (neither load nor keep); true when
    // the invoices were loaded.
    bool FiltraFacturas(bool load, bool keep);
    // "&Carga Facturas".
    void cmdCargarFacturas_Click();
    // Opens the payer-invoice window; fromGrid: on the grid's invoice.
    void EditarFacturas(bool fromGrid);

    void alMoverse(bool otroTitular);
    void vaciar();
    void alActivarse();
    // Closing the window: the request forgotten, the list closed.
    void cerrar();

    bool facturasSolicitadas() const { return solicitadas_; }
    bool cargada() const;
    platform::controls::DataGrid* grdDataGridFACTURAS() const { return grid_; }
    QPushButton* CmdEditarFacturas() const { return cmdEditar_; }
    QPushButton* cmdCargarFacturas() const { return cmdCargar_; }
    QLabel* lblInstruccion() const { return lblInstruccion_; }
    platform::db::DataControl& datFacturasRS() { return dat_; }

private:
    void buildColumns();

    TitularFacturas titular_;
    Consulta consulta_;
    Anfitrion anfitrion_;
    platform::db::DataControl dat_;
    platform::controls::DataGrid* grid_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
    QPushButton* cmdCargar_ = nullptr;
    QLabel* lblInstruccion_ = nullptr;
    bool solicitadas_ = false;
};

} // namespace forms
