#pragma once
// What the two yearly billing summaries share: the window with the company,
// contract and year of the summary, a read-only grid of the data
// environment's crosstab rows for them, printing the window's image and
// closing. The twins (frmFACTURACION_RESUMEN, frmFACTURACION_RESUMEN_ESTADOS)
// give the command, the year clause of the filter, the grid's columns and
// what follows a load.
//
// The opener sets CodEmpresa, CodContrato and AnyoPeriodo (four digits) and
// shows the window modally. Without company and contract the working
// state's are taken; when those are missing too, or the filtered crosstab
// has no row, the window tells why and unloads itself while loading.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include "runs/ResumenFacturacionReglas.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace platform::controls {
class BoundLabel;
class BoundTextBox;
class DataGrid;
} // namespace platform::controls

namespace runs {

class VentanaResumen : public QDialog, public platform::FormBase {
    Q_OBJECT
    // The opener hands them over by name, as to every window it opens.
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString AnyoPeriodo MEMBER AnyoPeriodo)
public:
    QString CodEmpresa;
    QString CodContrato;
    QString AnyoPeriodo;

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCodEmpresa_; }
    platform::controls::BoundTextBox* txtCOD_CTO() const { return txtCodCto_; }
    platform::controls::BoundTextBox* txtOBJ_CTO() const { return txtObjCto_; }
    platform::controls::BoundLabel* lblAnyo() const { return lblAnyo_; }
    platform::controls::DataGrid* grdDataGridRESUMEN() const { return grid_; }
    platform::db::DataControl& datPrimaryRS() { return dat_; }
    QPushButton* cmdImprimir() const { return cmdImprimir_; }
    QPushButton* cmdClose() const { return cmdClose_; }

    // Prints the window's image on the default printer, without its buttons
    // and with the whole grid.
    void cmdImprimir_Click();

protected:
    // name: the window's; resumen: its crosstab.
    VentanaResumen(const QString& name, const QString& caption, const ResumenFacturacion::Resumen& resumen,
                   const QString& tituloGrid, QWidget* parent);

    // The grid's columns, in order.
    virtual void defineColumnas(platform::controls::DataGrid& grid) = 0;
    // After a load that found rows.
    virtual void trasCargar() {}
    // Where the window's own content goes, under the grid.
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    const platform::ErrorContext& contextoError() const { return errorContext_; }

    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

    // Right-aligned amount column of the given width (twips).
    static void columnaImporte(platform::controls::DataGrid& grid, const QString& field, const QString& caption,
                               double width);
    static void columnaOculta(platform::controls::DataGrid& grid, const QString& field, const QString& caption);

private:
    // Load steps 3 to 8; false when the window unloaded itself.
    bool cargaDatos();
    // Widens the shown columns that would cut their text.
    void ensanchaColumnas();
    // The grid's size with nothing left to scroll to.
    QSize tamanoGridEntero() const;

    platform::ErrorContext errorContext_;
    ResumenFacturacion::Resumen resumen_;
    platform::db::DataControl dat_;
    platform::controls::BoundTextBox* txtCodEmpresa_;
    platform::controls::BoundTextBox* txtCodCto_;
    platform::controls::BoundTextBox* txtObjCto_;
    platform::controls::BoundLabel* lblAnyo_;
    platform::controls::DataGrid* grid_;
    QVBoxLayout* cuerpo_;
    QPushButton* cmdImprimir_;
    QPushButton* cmdClose_;
};

} // namespace runs
