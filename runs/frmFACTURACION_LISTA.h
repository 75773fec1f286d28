#pragma once
// The list of billing runs of one company's contract, optionally of one
// billed year. Edit mode (Informe empty) opens the chosen run, or all of
// them, in the billing-run window (one open on another run is closed
// first, and the user is told when it refuses); report mode (Informe set by the report
// launcher) prints the chosen run's report. The opener sets the Qt
// properties before loading; without a company and contract from it or the
// working state the window says it cannot open and unloads.

#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform::controls {
class BoundTextBox;
class DataCombo;
class DataGrid;
class FormsComboBox;
} // namespace platform::controls

namespace runs {

class frmFACTURACION_LISTA : public QDialog, public platform::FormBase {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString GrupoInforme MEMBER GrupoInforme)
    Q_PROPERTY(QString Informe MEMBER Informe)
    Q_PROPERTY(QString TituloInforme MEMBER TituloInforme)

public:
    explicit frmFACTURACION_LISTA(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmFACTURACION_LISTA"); }

    QString CodEmpresa;
    QString CodContrato;
    QString GrupoInforme;
    QString Informe;
    QString TituloInforme;

    void ActualizaFacturacionLista();
    bool CargaComboAño(int anyo);
    void FiltraFacturacion();
    void EditaFacturacion(bool desdeGrid);
    void ImprimeInforme(const QString& anyo, const QString& numero);

    bool modoInforme() const { return modoInforme_; }
    platform::db::DataControl& datFacturacionListaRS() { return datLista_; }
    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtEmpresa_; }
    platform::controls::DataCombo* DCmCODCTO() const { return dcmContrato_; }
    platform::controls::FormsComboBox* CmbAño() const { return cmbAnyo_; }
    platform::controls::DataGrid* grdDataGridFACTURACION() const { return grid_; }
    QGroupBox* FrameEditar() const { return frameEditar_; }
    QGroupBox* FrameImprimir() const { return frameImprimir_; }
    QRadioButton* OptSel(int index) const { return index == 0 ? optTodas_ : optSeleccionada_; }
    QPushButton* CmdEditar() const { return cmdEditar_; }
    QPushButton* cmdImprimir() const { return cmdImprimir_; }
    QLabel* lblInforme() const { return lblInforme_; }
    QPushButton* cmdClose() const { return cmdClose_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void defineColumnas();
    // False when the window unloaded itself.
    bool cargaDatos();
    void aplicaModo();

    platform::db::DataControl datLista_;
    platform::db::DataControl datContratos_;
    bool modoInforme_ = false;
    bool abrioLista_ = false;

    platform::controls::BoundTextBox* txtEmpresa_;
    platform::controls::DataCombo* dcmContrato_;
    platform::controls::FormsComboBox* cmbAnyo_;
    platform::controls::DataGrid* grid_;
    QGroupBox* frameEditar_;
    QRadioButton* optTodas_;
    QRadioButton* optSeleccionada_;
    QPushButton* cmdEditar_;
    QGroupBox* frameImprimir_;
    QPushButton* cmdImprimir_;
    QLabel* lblInforme_;
    QPushButton* cmdClose_;
};

} // namespace runs
