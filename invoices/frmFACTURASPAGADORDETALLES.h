#pragma once
// The detail-line window of a payer invoice (" Detalles de Factura"): one
// line of FACTURAS_PAGADORES_DETALLES at a time, its concept, text, units,
// unit price, amount, notes and the mark that leaves it out of the bank
// receipt. Opened only by the payer-invoice window, which sets the invoice
// key, the user, the one line to show (concept and text, optional), whether
// to start on a new line and where to stand (PosIzquierda, and PosSuperior
// for the lower edge, in twips of the main window's area).
//
// Company and contract both empty mean the working state's; without a
// company and a contract the window says it cannot open. A new line takes
// the next order of the invoice when saved. The window does not close while
// the line has unsaved changes (it asks no question); on closing it clears
// its variables and hands the focus back to the payer-invoice window.

#include "forms/RecordWindow.h"

#include <QString>

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class FormsComboBox;
} // namespace platform::controls

namespace invoices {

class frmFACTURASPAGADORDETALLES : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString TipoFactura MEMBER TipoFactura)
    Q_PROPERTY(QString AnyoFactura MEMBER AnyoFactura)
    Q_PROPERTY(QString NumFactura MEMBER NumFactura)
    Q_PROPERTY(QString LetraFactura MEMBER LetraFactura)
    Q_PROPERTY(QString NumFacturaUsuario MEMBER NumFacturaUsuario)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(QString CodConcepto MEMBER CodConcepto)
    Q_PROPERTY(QString DescripcionLinea MEMBER DescripcionLinea)
    Q_PROPERTY(bool NuevoRegistro MEMBER NuevoRegistro)
    Q_PROPERTY(QString OrdenDetalles MEMBER OrdenDetalles)
    Q_PROPERTY(int PosIzquierda MEMBER PosIzquierda)
    Q_PROPERTY(int PosSuperior MEMBER PosSuperior)
public:
    explicit frmFACTURASPAGADORDETALLES(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmFACTURASPAGADORDETALLES"); }

    QString CodEmpresa;
    QString CodContrato;
    QString TipoFactura;
    QString AnyoFactura;
    QString NumFactura;
    QString LetraFactura;
    QString NumFacturaUsuario;
    int CodUsuario = 0;
    QString CodConcepto;
    QString DescripcionLinea;
    bool NuevoRegistro = false;
    QString OrdenDetalles;
    int PosIzquierda = 0;
    int PosSuperior = 0;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // The chosen concept's name and list price (two decimals) into the line;
    // without a concept: no text, price 0, 1 unit.
    void ActualizaDescripcion();
    // units × price into "Importe".
    void ActualizaTotal();
    // Fields enabled only while there is a line to edit.
    void CompruebaBloqueo();
    void BloqueaCampos(bool bloquear);

    platform::controls::FormsComboBox* CmbF_COD_CONCEPTO() const { return CmbF_COD_CONCEPTO_; }
    platform::controls::BoundTextBox* txtDESCRIPCION_FACTPAGDET() const { return txtDESCRIPCION_; }
    platform::controls::BoundTextBox* txtNUNID_FACTPAGDET() const { return txtNUNID_; }
    platform::controls::BoundTextBox* txtPRECUNID_FACTPAGDET() const { return txtPRECUNID_; }
    platform::controls::BoundTextBox* txtIMPORTE() const { return txtIMPORTE_; }
    platform::controls::BoundTextBox* txtOBSV_FACTPAGDET() const { return txtOBSV_; }
    platform::controls::BoundCheckBox* chkNORECIBO_FACTPAGDET() const { return chkNORECIBO_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    // The concept, units and price reactions, and the navigator's delete and
    // moves.
    void connectEvents();
    void conceptoCambiado();
    void colocaVentana();
    // Saving or deleting a line of an invoice whose receipt has gone to the
    // bank: asked first; true to go on.
    // The line's amount and the invoice's total within the largest amount;
    // else the refusal naming the price or the units.
    bool dentroDeLosLimites(const platform::Variant& orden);
    bool confirmaCambioDeLoCargado() const;

    platform::controls::FormsComboBox* CmbF_COD_CONCEPTO_ = nullptr;
    platform::controls::BoundTextBox* txtDESCRIPCION_ = nullptr;
    platform::controls::BoundTextBox* txtNUNID_ = nullptr;
    platform::controls::BoundTextBox* txtPRECUNID_ = nullptr;
    platform::controls::BoundTextBox* txtIMPORTE_ = nullptr;
    platform::controls::BoundTextBox* txtOBSV_ = nullptr;
    platform::controls::BoundCheckBox* chkNORECIBO_ = nullptr;
    QWidget* PictureBase_ = nullptr;
    // The key boxes on PictureBase: the seven invoice columns and COD_USU.
    QList<platform::controls::BoundTextBox*> clave_;
    bool ConceptoCambiado_ = false;
    bool colocada_ = false;
};

} // namespace invoices
