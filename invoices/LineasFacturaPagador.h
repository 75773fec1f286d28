#pragma once
// The lower half of the payer-invoice window: the read-only grid of the
// invoice's lines ("DETALLES DE LA FACTURA") with each line's amount, VAT
// and total, the one-row totals grid ("TOTALES:"), the buttons "&Refrescar",
// " Añadir Detalles" and "Editar Detalles", and the opening of the
// detail-line window placed beside the grid.
//
// The window owns what belongs to the invoice, the two data controls the
// grids show included (they must outlive this panel): it refuses while its
// record has changes, gives the key, and re-queries (refrescar) when asked or
// when the line window it opened has closed (detallesCerrados).
// User-interface thread only.

#include "invoices/ConsultasDetallesFactura.h"

#include "platform/db/DataControl.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

namespace platform::controls {
class DataGrid;
}

namespace invoices {

inline const QString kVentanaDetalles = QStringLiteral("frmFACTURASPAGADORDETALLES");

class LineasFacturaPagador : public QWidget {
    Q_OBJECT
public:
    LineasFacturaPagador(platform::db::DataControl& detalles, platform::db::DataControl& totales,
                         QWidget* parent = nullptr);

    platform::controls::DataGrid* grdDataGridDETALLES() const { return grdDetalles_; }
    platform::controls::DataGrid* grdDataGridTOTALES() const { return grdTotales_; }
    QPushButton* cmdRefrescarConceptos() const { return cmdRefrescar_; }
    QPushButton* cmdAnadirDetalles() const { return cmdAnadir_; }
    QPushButton* cmdEditarDetalles() const { return cmdEditar_; }

    // Both grids for the invoice, the line list keeping its sort and current
    // line when they still apply. Errors reach the caller; the grids keep
    // what they were bound to then.
    void filtra(const ClaveFacturaPagador& clave, bool exento, bool ivaIncluido);
    // Both grids unbound and their rows closed (the window is closing).
    void vacia();

    // SumaDeTOTAL of the totals row; none without a row or with a Null sum.
    std::optional<double> totalFactura() const;
    // True when the totals have their row: the invoice has lines.
    bool conLineas() const;
    // The current line's concept and text; false when there is no line.
    bool lineaActual(QString& concepto, QString& descripcion) const;

    // Opens the line window for the invoice shown in `ventanaFactura`: its
    // lower edge level with that window's, its left edge past the grid's
    // "Usuario" column. Shown without waiting; false when it did not open.
    bool abreDetalles(QWidget& ventanaFactura, const ClaveFacturaPagador& clave, int codUsuario,
                      const QString& concepto, const QString& descripcion, bool nuevo);

signals:
    // "&Refrescar".
    void refrescar();
    // " Añadir Detalles" (nuevo), "Editar Detalles" and the double-click on a
    // line (enLinea: open on that line).
    void editarDetalles(bool nuevo, bool enLinea);
    // The line window opened here has closed.
    void detallesCerrados();

private:
    void conectaGrid(platform::controls::DataGrid& grid);

    platform::db::DataControl& datDetalles_;
    platform::db::DataControl& datTotales_;
    platform::controls::DataGrid* grdDetalles_ = nullptr;
    platform::controls::DataGrid* grdTotales_ = nullptr;
    QPushButton* cmdRefrescar_ = nullptr;
    QPushButton* cmdAnadir_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
};

// The grids' columns with their captions and formats.
void defineColumnasDetalles(platform::controls::DataGrid& grid);
void defineColumnasTotales(platform::controls::DataGrid& grid);

} // namespace invoices
