#pragma once
// The payer-invoice window " Facturas de Pagador": the payer invoices
// (FACTURAS_PAGADORES) of a run, a payer or a service user, one at a time,
// each with its run, contract, payer and service user. The user edits the
// invoice's own fields; invoices are neither added, deleted, searched nor
// printed through the navigator.
//
// The openers set the public members by name before showing it (company,
// contract, and whichever of year, run, number, letter, per-user number,
// payer and service user they filter by; PosIzquierda/PosSuperior in twips
// place it). Both company and contract empty: the working state's. Without
// a company and contract it says it cannot open and unloads itself. The
// query is built once, while loading; an open window keeps it.
//
// Rules kept while editing: the dates shown, filled and cleared by the
// invoice state, the receipt fields shown by the payment form, the notice of
// prices with VAT included, the amount still to collect, the document texts
// of the run and the composed invoice number. Activation re-runs the query
// (keeping the row and filter) unless the invoice-line window is open, which
// then gets the focus, or the invoice has unsaved changes; a re-query with
// no pending change when no row of the database changed since the last read
// (the one right after loading among them) keeps the rows read.
//
// The lower half (PictureDetalles) holds the lines and totals.

#include "invoices/ConsultasDetallesFactura.h"
#include "forms/RecordWindow.h"
#include "platform/Variant.h"
#include "platform/db/SqliteDatabase.h"

#include <QString>

#include <cstdint>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace platform::controls {
class BoundCheckBox;
class BoundLabel;
class BoundTextBox;
class DataCombo;
class DatePicker;
class FormsComboBox;
class PictureBox;
} // namespace platform::controls

namespace invoices {

enum class FechaFactura;
class LineasFacturaPagador;

class frmFACTURASPAGADOR : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString AnyoFactura MEMBER AnyoFactura)
    Q_PROPERTY(QString NumFacturacion MEMBER NumFacturacion)
    Q_PROPERTY(QString NumFactura MEMBER NumFactura)
    Q_PROPERTY(QString LetraFactura MEMBER LetraFactura)
    Q_PROPERTY(QString NumFacturaUsuario MEMBER NumFacturaUsuario)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(qint32 CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(QString OrdenFacturas MEMBER OrdenFacturas)
    Q_PROPERTY(qint16 PosIzquierda MEMBER PosIzquierda)
    Q_PROPERTY(qint16 PosSuperior MEMBER PosSuperior)
public:
    explicit frmFACTURASPAGADOR(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmFACTURASPAGADOR"); }

    QString CodEmpresa;
    QString CodContrato;
    QString AnyoFactura;
    QString NumFacturacion;
    QString NumFactura;
    QString LetraFactura;
    QString NumFacturaUsuario;
    QString NifPagador;
    qint32 CodUsuario = 0;
    QString OrdenFacturas;
    qint16 PosIzquierda = 0;
    qint16 PosSuperior = 0;

    // Re-runs the query keeping the row and filter, then the grids, the
    // amount to collect and the VAT notice; no pending changes afterwards
    // (unless showing the row changed it).
    void ActualizaForm();
    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override {}

    // Activation: the hand-off to the line window, else ActualizaForm.
    void Form_Activate();

    // --- Rules of the invoice shown ----------------------------------------
    // Dates shown, filled and cleared by the state.
    void ControlFechasVisible();
    // Save checks: true refuses the save.
    bool CotrolEstado();
    bool ControlFechas();
    // Receipt state, next remittance and account shown for direct debit.
    void ControlFormaPago();
    void ControlPrecioIVAIncluido();
    // Total less the amount on account: stored (true) or typed (false).
    void ActualizaImportesCobro(bool DesdeRegistro);
    // Document texts of the run, and the run's two values.
    void CargaComboTFACT_FACTPAG();
    void cmbTFACT_FACTPAG_Click();
    void txtTFACT_FACTPAG_Change();
    void txtTIPONUMFACTUSUS_FACT_Change();
    void ControlNumeroFactura();

    // The run's numbering kind and payer-invoice document type as the
    // document list found them (0 without a run).
    int tipoNumeracionFacturacion() const { return tipoNumeracion_; }
    int tipoDocumentoFacturacion() const { return tipoDocumento_; }
    bool cargando() const { return cargando_; }

    platform::db::DataControl& DatDetallesRs() { return datDetallesRS_; }
    platform::db::DataControl& DatTotalesRs() { return datTotalesRS_; }
    // Why the amount to collect is not shown: the invoice, the field and its
    // value; hidden while it is.
    QLabel* lblAvisoCobro() const { return lblAvisoCobro_; }
    // The lower half: lines, totals and their buttons.
    QWidget* PictureDetalles() const { return PictureDetalles_; }
    QVBoxLayout* layoutDetalles() const { return layoutDetalles_; }
    QHBoxLayout* layoutPie() const { return layoutPie_; }

    // --- Lines, printing, payer and user (frmFACTURASPAGADORDetalles.cpp) --
    LineasFacturaPagador* lineas() const { return lineas_; }
    QPushButton* cmdImprimirFactura() const { return cmdImprimirFactura_; }
    // Opens the line window on the invoice (on one line when the concept or
    // text is given); refused while the invoice has unsaved changes.
    void EditarDetalles(const ClaveFacturaPagador& clave, qint32 codUsuario, const QString& concepto,
                        const QString& descripcion, bool nuevo);
    // " Imprimir": the invoice shown, pro-forma by the run's document type.
    void cmdImprimirFactura_Click();
    // Double-clicks on the payer's name or NIF and on the user's name.
    void EditaPagador();
    void EditaUsuario();

protected:
    void formLoad() override;
    void clearContext() override;
    void windowActivated() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Puts the window (its sub-window in the main window's area) at
    // PosIzquierda, PosSuperior.
    void colocaEnPosicion();
    // The fields from field tables on the header's and the invoice's grids.
    void buildFields(QGridLayout& cabecera, QGridLayout& datos);
    void layOut(QGridLayout* cabecera, QGridLayout* datos);
    void ajustaAnchoNumero(bool conUsuario);
    // The lower half's panel and the print button, with their handlers.
    void buildDetalles();
    // The invoice key as the window's fields show it.
    ClaveFacturaPagador claveDeCampos() const;
    // The invoice key of the current row.
    ClaveFacturaPagador claveActual() const;
    void connectRules();
    void datPrimaryRS_MoveComplete();
    // Refills the lines and totals; true when they were refilled.
    bool FiltraSubforms();
    // The invoice total of the totals; none when the invoice has no lines.
    std::optional<double> totalFactura() const;
    // The refusal of an amount on account with more than two decimals or
    // past the largest amount, or with which the amount to pay would pass
    // it; empty when it may be saved.
    QString aCuentaFueraDeLimites() const;
    platform::controls::DatePicker* campoFecha(FechaFactura fecha) const;
    QLabel* etiquetaFecha(FechaFactura fecha) const;
    platform::Variant valorActual(const QString& columna) const;
    // Assigns the column of the current row when it differs; true when it did.
    bool asignaSiDistinto(const QString& columna, const platform::Variant& valor);

    platform::db::DataControl datDetallesRS_;
    platform::db::DataControl datTotalesRS_;
    bool cargando_ = false;
    // The connection the invoices were last read on, and where its data
    // stood then: a re-query before anything changed would read the same
    // rows again.
    const platform::db::Connection* lector_ = nullptr;
    platform::db::SqliteDatabase::ChangeMark leidasEn_;
    void anotaLectura();
    bool lecturaAlDia();
    bool colocacionPendiente_ = false;
    int tipoNumeracion_ = 0;
    int tipoDocumento_ = 0;

    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO0_ = nullptr;
    platform::controls::BoundTextBox* txtOBJ_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtNUMEROFACTURA_ = nullptr;
    QFrame* lblNumFact_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO1_ = nullptr;
    platform::controls::BoundTextBox* txtNUM_FACTPAG_ = nullptr;
    platform::controls::BoundTextBox* txtANYO_FACTPAG_ = nullptr;
    QLabel* Label2_ = nullptr;
    platform::controls::BoundTextBox* txtLETRA_FACTPAG_ = nullptr;
    platform::controls::BoundTextBox* txtNUMFACTUSU_FACTPAG_ = nullptr;
    platform::controls::FormsComboBox* cmbTFACT_FACTPAG_ = nullptr;
    platform::controls::BoundTextBox* txtTFACT_FACTPAG_ = nullptr;
    platform::controls::BoundLabel* lblPeriodo_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_USU_ = nullptr;
    platform::controls::BoundTextBox* txtUSUARIO_ = nullptr;
    platform::controls::BoundTextBox* txtPAGADOR_ = nullptr;
    platform::controls::BoundTextBox* txtNIF_PAG_ = nullptr;
    platform::controls::BoundTextBox* txtCODCONT_PAG_ = nullptr;
    platform::controls::DataCombo* DCmESTADO_FACTPAG_ = nullptr;
    platform::controls::DatePicker* dtpFECEMI_FACTPAG_ = nullptr;
    platform::controls::DataCombo* DCmFORPAGO_FACTPAG_ = nullptr;
    platform::controls::DataCombo* DCmTIVA_CTO_ = nullptr;
    platform::controls::DatePicker* dtpFECPRE_FACTPAG_ = nullptr;
    platform::controls::DatePicker* dtpFECVENC_FACTPAG_ = nullptr;
    platform::controls::DatePicker* dtpFECCOBR_FACTPAG_ = nullptr;
    QLabel* lblFechaPres_ = nullptr;
    QLabel* lblFechaVenc_ = nullptr;
    QLabel* lblFechaCobro_ = nullptr;
    platform::controls::DataCombo* DCmESTRECIBO_FACTPAG_ = nullptr;
    QLabel* lblEstadoRecibo_ = nullptr;
    platform::controls::BoundCheckBox* chkPROXREM_FACTPAG_ = nullptr;
    QLabel* lblProxRemesa_ = nullptr;
    platform::controls::BoundTextBox* txtCUENTA_PAG_ = nullptr;
    QLabel* lblCUENTA_PAG_ = nullptr;
    platform::controls::BoundTextBox* txtDESCRIPCION_FACTPAGDET_ = nullptr;
    platform::controls::BoundTextBox* txtACUENTAIMP_FACTPAG_ = nullptr;
    platform::controls::BoundTextBox* txtImpACobrar_ = nullptr;
    QLabel* lblAvisoCobro_ = nullptr;
    platform::controls::BoundTextBox* OBSV1_ = nullptr;
    QFrame* PicturePrecioIvaInc_ = nullptr;
    QFrame* PictureOcultos_ = nullptr;
    platform::controls::BoundTextBox* txtTIPONUMFACT_FACT_ = nullptr;
    platform::controls::BoundTextBox* txtTIPONUMFACTUSUS_FACT_ = nullptr;
    platform::controls::BoundTextBox* txtMES_FACT_ = nullptr;
    platform::controls::BoundTextBox* txtANOP_FACT_ = nullptr;
    platform::controls::BoundTextBox* txtTPERFACT_FACT_ = nullptr;
    platform::controls::BoundCheckBox* chkPRECIOIVAINC_FACT_ = nullptr;
    platform::controls::BoundCheckBox* chkEXENTOIVA_FACT_ = nullptr;
    platform::controls::BoundTextBox* txtESTADO_FACTPAG_ = nullptr;
    platform::controls::BoundTextBox* txtESTRECIBO_FACTPAG_ = nullptr;
    QWidget* PictureDetalles_ = nullptr;
    QVBoxLayout* layoutDetalles_ = nullptr;
    QHBoxLayout* layoutPie_ = nullptr;
    LineasFacturaPagador* lineas_ = nullptr;
    QPushButton* cmdImprimirFactura_ = nullptr;
};

} // namespace invoices
