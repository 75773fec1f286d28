#pragma once
// The billing-run window, a record window: a child window of the main window showing the
// runs its opener selected (as a rule one FACTURACION row), with the run's
// settings on the tab "&Datos Facturación" and its payer invoices on the
// tab "Facturas Usuarios". Runs are made only by the billing engine: the
// navigator adds nothing, but deletes (the database takes the run's
// invoices and lines with it).
//
// The opener sets CodEmpresa, CodContrato, AnyoFacturacion, NumFacturacion
// and, from the list of runs, AnyoPeriodo (Qt properties) before showing
// it. With neither a company and contract from the opener nor a current
// contract in the working state the window says it cannot open and unloads.
//
// Closing recomputes the shown run's invoice counters and clears the
// variables; it is refused while the payer-invoice window is open.
//
// The bound controls raise no change on a load, so the rules of the run's
// fields (period text, month, payer-invoice number, closed run, VAT fields)
// are applied after every move as well as on the user's changes.

#include "billing/RegistroFacturacion.h"
#include "forms/RecordWindow.h"
#include "platform/db/DataControl.h"
#include "platform/db/SqliteDatabase.h"
#include "runs/AccionesFacturacion.h"
#include "runs/DisposicionFacturacion.h"

#include <QString>
#include <memory>
#include <QWidget>

class QGroupBox;
class QBoxLayout;
class QLabel;
class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataCombo;
class DataGrid;
class DatePicker;
class FormsComboBox;
class InputControl;
class MaskedEdit;
} // namespace platform::controls

namespace runs {

class BorradoFacturacion;

class frmFACTURACION : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString AnyoPeriodo MEMBER AnyoPeriodo)
    Q_PROPERTY(QString AnyoFacturacion MEMBER AnyoFacturacion)
    Q_PROPERTY(QString NumFacturacion MEMBER NumFacturacion)

public:
    explicit frmFACTURACION(QWidget* parent = nullptr);
    ~frmFACTURACION() override;

    static QString formName() { return QStringLiteral("frmFACTURACION"); }

    // --- Public variables, set before showing ---------------------------------
    QString CodEmpresa;
    QString CodContrato;
    QString AnyoPeriodo;
    QString AnyoFacturacion;
    QString NumFacturacion;

    // --- Called by the navigator and by the invoice actions ------------------
    Q_INVOKABLE bool ValidadoRegistro() override;
    // The navigator adds no runs.
    Q_INVOKABLE void ValoresPorDefecto() override {}
    // Refreshes the run's invoice list and its count.
    void ControlFacturas();
    // The state dialogs' request after they changed invoices.
    Q_INVOKABLE void RequeryFacturasPagador() { ControlFacturas(); }
    // GENFACTUSUS_FACT := the invoice list has rows; saved at once.
    void ActualizaCampoFacturasGeneradas();
    void CargaRegistroFacturacion(billing::RegistroFacturacion& registro);

    // --- The run's payer invoices (frmFACTURACIONFacturas.cpp) -----------------
    // Rebuilds the invoice list of the shown run, keeping its sort and row;
    // true when the grid was bound again. A list already read for that run
    // is read again only when the database changed since.
    bool FiltraSubforms();
    // The list is open on `fuente` and nothing was written since it was read.
    bool listaAlDia(const QString& fuente) const;
    // Reads the open list again, unless nothing was written since it was
    // last read (as after the state dialogs, which refresh it themselves).
    void RequeryLista();
    // The five totals under the list, summed on a clone.
    void TotalesFacturas();
    // The totals and the invoice count.
    void CalculaTotalesFacturas();
    // Rows of the invoice list; 0 when it is closed.
    qint64 NumeroDeFacturas() const;
    // Opens the payer-invoice window on the run, or with desdeLista on the
    // list's current invoice.
    void EditaFactura(bool desdeLista);
    // Adds an invoice for a picked service user and opens it.
    bool AñadeFacturaPagador();
    // Deletes the list's current invoice (its lines go by cascade).
    bool EliminaFacturaActual();
    // Deletes the list's current invoice and, under per-user numbering 2 or
    // 3, renumbers the rest in printed-number order from primerNumero (kind
    // 3: from 1), and brings the year's counters up to date, all in one
    // transaction on the list's connection: after a failure (shown) no
    // invoice is gone and no number nor counter has changed.
    bool EliminaFacturaActualYRenumera(int primerNumero);
    // The run's invoices whose receipt has already gone to the bank.
    int RecibosEnviadosDeLaFacturacion() const;
    // The lowest per-user number of the list; 0 when empty.
    int NumeroDeFacturasPagMinimo() const;
    // New per-user numbers in the list's (or the given) order, from
    // primerNumero (-1: the list's lowest), and the year's counters brought
    // up to date, in one transaction.
    bool RenumeraFacturas(bool preguntar, int primerNumero, const QString& orden);
    // How many invoices whose receipt went to the bank the renumbering in that
    // order (empty: the list's) from primerNumero (-1: the list's lowest)
    // gives another number; sinLaActual leaves the current invoice out, as
    // its deletion goes first. 0 for the kinds that do not renumber.
    int EnviadasQueRenumera(int primerNumero, const QString& orden, bool sinLaActual) const;

    // --- Rules of the run's fields ------------------------------------------
    void ControlIvaVisible();
    // True when the run must not be saved (after its message).
    bool ControlIvaValor();
    void ActualizaPeriodo();
    void ControlPeriodoFact();
    void ControlTipoNumFactUsuarios();
    void EstadoFacturacion();

    // The action list's button: runs the chosen action on the run shown.
    void CmdHacer_Click();

    // --- Controls ------------------------------------------------------------------
    platform::db::DataControl& datPrimaryRS() { return DatPrimaryRs(); }
    platform::db::DataControl& datFacturasPagadorRS() { return datFacturas_; }
    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtEmpresa_; }
    platform::controls::BoundTextBox* txtCOD_CTO(int index) const { return index == 0 ? txtCto0_ : txtCto1_; }
    platform::controls::BoundTextBox* txtANYO_FACT() const { return txtAnyo_; }
    platform::controls::BoundTextBox* txtNUM_FACT() const { return txtNum_; }
    platform::controls::BoundTextBox* txtOBJ_CTO() const { return txtObjCto_; }
    platform::controls::BoundTextBox* txtPeriodo() const { return txtPeriodo_; }
    QLabel* lblNumFact() const { return lblNumFact_; }

    platform::controls::BoundCheckBox* ChkGENFACTUSUS() const { return chkGenFactUsus_; }
    platform::controls::FormsComboBox* CmbANOP_FACT() const { return cmbAnyo_; }
    platform::controls::DataCombo* DCmTPERFACT_FACT() const { return dcmPerFact_; }
    platform::controls::DataCombo* DCmN_MES() const { return dcmMes_; }
    QLabel* lblMes() const { return lblMes_; }
    platform::controls::BoundTextBox* txtDESCRIPCION_FACT() const { return txtDescripcion_; }
    platform::controls::DatePicker* DTP_FINI() const { return dtpIni_; }
    platform::controls::DatePicker* DTP_FFIN() const { return dtpFin_; }
    platform::controls::BoundCheckBox* chkGENFACTCERO_FACT() const { return chkGenFactCero_; }
    platform::controls::BoundTextBox* txtNUMFACTCLI_FACT() const { return txtNumFactCli_; }
    platform::controls::BoundTextBox* txtNUMFACTPAG_FACT() const { return txtNumFactPag_; }
    QLabel* lblNUMFACTPAG_FACT() const { return lblNumFactPag_; }
    platform::controls::DataCombo* DCmTIPONUMFACTUSUS_FACT() const { return dcmTipoNumUsus_; }
    platform::controls::DataCombo* DCmESTADO() const { return dcmEstado_; }
    platform::controls::DatePicker* DTP_FECEMI_FACT() const { return dtpEmision_; }
    platform::controls::DataCombo* DCmTIPONUMFACT_CTO() const { return dcmTipoNum_; }
    platform::controls::DataCombo* DCmTIPODOCUMENTOCLI_CTO() const { return dcmDocCli_; }
    platform::controls::DataCombo* DCmTIPODOCUMENTOUSU_CTO() const { return dcmDocUsu_; }
    platform::controls::BoundCheckBox* chkEXENTOIVA_FACT() const { return chkExento_; }
    platform::controls::BoundCheckBox* chkPRECIOIVAINC_FACT() const { return chkIvaIncluido_; }
    platform::controls::DataCombo* DCmTIVA_FACT() const { return dcmTiva_; }
    QLabel* lblTIVA_FACT() const { return lblTiva_; }
    platform::controls::BoundTextBox* txtTEXTEXENTOIVA_CTO() const { return txtExencion_; }
    QLabel* lblTEXTEXENTOIVA_CTO() const { return lblExencion_; }
    platform::controls::BoundTextBox* txtOBSV1() const { return txtObsv_; }
    platform::controls::MaskedEdit* MkANYO_FACT() const { return mkAnyo_; }
    platform::controls::MaskedEdit* MkNUM_FACT() const { return mkNum_; }

    platform::controls::DataGrid* grdDataGridFACTURAS() const { return grid_; }
    QWidget* PictureCabecera() const { return pictureCabecera_; }
    QWidget* PictureDetalles() const { return pictureDetalles_; }
    QWidget* PictureBase() const { return pictureBase_; }
    QWidget* PictureDetallesBase() const { return pictureDetallesBase_; }
    QGroupBox* Frame1() const { return frame1_; }
    QGroupBox* Frame4() const { return frame4_; }
    QGroupBox* FrameDatosFact(int index) const;
    platform::controls::BoundTextBox* txtNumFacts() const { return txtNumFacts_; }
    platform::controls::BoundTextBox* txtSUBTOTAL() const { return txtSubtotal_; }
    platform::controls::BoundTextBox* txtIVA() const { return txtIva_; }
    platform::controls::BoundTextBox* txtIMPTOT() const { return txtImpTot_; }
    platform::controls::BoundTextBox* txtACUENTA() const { return txtACuenta_; }
    platform::controls::BoundTextBox* txtAPAGAR() const { return txtAPagar_; }
    QPushButton* CmdEditarFacturas() const { return cmdEditarFacturas_; }
    platform::controls::FormsComboBox* CmAccion() const { return cmAccion_; }
    QPushButton* CmdHacer() const { return cmdHacer_; }

    // The remembered outer size, in twips.
    TamanoVentana tamanoRecordado() const { return recordado_; }

protected:
    void formLoad() override;
    // Refused while the payer-invoice window is open.
    void closeEvent(QCloseEvent* event) override;
    // The shown run's invoice counters recomputed, the variables cleared,
    // the invoice list closed.
    void clearContext() override;
    bool savesOnClosing() const override { return loaded_; }
    void windowActivated() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void buildDatosTab(QWidget* page);
    void buildFacturasTab(QWidget* page);
    void connectRules();
    // The navigator's moves and deletes.
    void connectNavigator();
    void loadLists();

    void Form_Activate();
    // After each move of the run recordset.
    void alMoverRegistro();
    void MuestraObjetoContrato();
    void NumeroFacturacionAEtiqueta();
    void rellenaAnyos();
    // The rules a loaded row needs, without changing it.
    void aplicaReglasDelRegistro();
    // The totals under the invoice list and the grid's handlers.
    void buildTotalesFacturas(QWidget* parent, QBoxLayout* filas);
    void connectFacturas();

    // The run shown and the window's procedures, for the action dispatcher.
    void llenaAcciones();
    AccionesFacturacion::Ventana ventanaAcciones();

    void eliminarAntes(bool& continuar);
    void eliminarDespues();
    // The run's deletion and its year's counters in one transaction.
    std::unique_ptr<BorradoFacturacion> borrado_;
    // The first tab forward and the focus to the control.
    void verFicha(QWidget* control);

    // Layout: the window's outer size in twips, its border, and placing.
    TamanoVentana tamanoExterior() const;
    void Form_Resize();
    void aplicaDisposicion();
    void setTamanoExterior(TamanoVentana tamano);

    platform::db::DataControl datFacturas_;
    // What the invoice list was last read from, and when.
    struct ListaLeida {
        QString fuente;
        QString conexion;
        const platform::db::Connection* lector = nullptr;
        platform::db::SqliteDatabase::ChangeMark marca;
    };
    ListaLeida listaLeida_;
    // The refusal of the totals last shown, so that it is shown once.
    QString totalesRechazados_;

    QWidget* pictureCabecera_ = nullptr;
    QWidget* pictureDetalles_ = nullptr;
    QWidget* pictureBase_ = nullptr;
    QWidget* pictureDetallesBase_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame4_ = nullptr;
    QGroupBox* frameDatos_[3] = {nullptr, nullptr, nullptr};

    platform::controls::BoundTextBox* txtEmpresa_ = nullptr;
    platform::controls::BoundTextBox* txtCto0_ = nullptr;
    platform::controls::BoundTextBox* txtCto1_ = nullptr;
    platform::controls::BoundTextBox* txtAnyo_ = nullptr;
    platform::controls::BoundTextBox* txtNum_ = nullptr;
    platform::controls::BoundTextBox* txtObjCto_ = nullptr;
    platform::controls::BoundTextBox* txtPeriodo_ = nullptr;
    QLabel* lblNumFact_ = nullptr;
    QLabel* lblFact_ = nullptr;

    platform::controls::BoundCheckBox* chkGenFactUsus_ = nullptr;
    platform::controls::FormsComboBox* cmbAnyo_ = nullptr;
    platform::controls::DataCombo* dcmPerFact_ = nullptr;
    platform::controls::DataCombo* dcmMes_ = nullptr;
    QLabel* lblMes_ = nullptr;
    platform::controls::BoundTextBox* txtDescripcion_ = nullptr;
    platform::controls::DatePicker* dtpIni_ = nullptr;
    platform::controls::DatePicker* dtpFin_ = nullptr;
    platform::controls::BoundCheckBox* chkGenFactCero_ = nullptr;
    platform::controls::BoundTextBox* txtNumFactCli_ = nullptr;
    platform::controls::BoundTextBox* txtNumFactPag_ = nullptr;
    QLabel* lblNumFactPag_ = nullptr;
    platform::controls::DataCombo* dcmTipoNumUsus_ = nullptr;
    platform::controls::DataCombo* dcmEstado_ = nullptr;
    platform::controls::DatePicker* dtpEmision_ = nullptr;
    platform::controls::DataCombo* dcmTipoNum_ = nullptr;
    platform::controls::DataCombo* dcmDocCli_ = nullptr;
    platform::controls::DataCombo* dcmDocUsu_ = nullptr;
    platform::controls::BoundCheckBox* chkExento_ = nullptr;
    platform::controls::BoundCheckBox* chkIvaIncluido_ = nullptr;
    platform::controls::DataCombo* dcmTiva_ = nullptr;
    QLabel* lblTiva_ = nullptr;
    platform::controls::BoundTextBox* txtExencion_ = nullptr;
    QLabel* lblExencion_ = nullptr;
    platform::controls::BoundTextBox* txtObsv_ = nullptr;
    platform::controls::MaskedEdit* mkAnyo_ = nullptr;
    platform::controls::MaskedEdit* mkNum_ = nullptr;

    platform::controls::DataGrid* grid_ = nullptr;
    platform::controls::BoundTextBox* txtNumFacts_ = nullptr;
    platform::controls::BoundTextBox* txtSubtotal_ = nullptr;
    platform::controls::BoundTextBox* txtIva_ = nullptr;
    platform::controls::BoundTextBox* txtImpTot_ = nullptr;
    platform::controls::BoundTextBox* txtACuenta_ = nullptr;
    platform::controls::BoundTextBox* txtAPagar_ = nullptr;
    QPushButton* cmdEditarFacturas_ = nullptr;
    platform::controls::FormsComboBox* cmAccion_ = nullptr;
    QPushButton* cmdHacer_ = nullptr;

    TamanoVentana recordado_;
    // The run being deleted: company, contract and numbering year.
    QString borrandoEmpresa_;
    QString borrandoContrato_;
    QString borrandoAnyo_;
    bool loaded_ = false;
    bool disponiendo_ = false;
};

} // namespace runs
