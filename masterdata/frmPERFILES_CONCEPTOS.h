#pragma once
// The concept-line window of a profile: one line of PERFILES_CONCEPTOS at a
// time (the concept and its units), with the concept's name, unit price and
// the line's amount beside it.
//
// CodEmpresa, CodContrato, CodPerfil and CodConcepto (properties, set by the
// profiles window) choose the lines: all of the profile, or the one of
// CodConcepto. Company and contract both empty mean the working state's;
// without a company and a contract the window says it cannot open. A
// profile without lines opens on a new line of 1 unit. The window does not
// close while the line has unsaved changes; it asks no question. On
// closing it clears the four and hands the focus back to the profiles
// window.

#include "forms/RecordWindow.h"

#include <QString>

namespace platform::controls {
class BoundTextBox;
class FormsComboBox;
} // namespace platform::controls

namespace masterdata {

class frmPERFILES_CONCEPTOS : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString CodPerfil MEMBER CodPerfil)
    Q_PROPERTY(QString CodConcepto MEMBER CodConcepto)
public:
    explicit frmPERFILES_CONCEPTOS(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPERFILES_CONCEPTOS"); }

    QString CodEmpresa;
    QString CodContrato;
    QString CodPerfil;
    QString CodConcepto;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;
    // The chosen concept's name and price (units 1 without a concept).
    void ActualizaDescripcion();
    // units × price into "Importe".
    void ActualizaTotal();

    platform::controls::FormsComboBox* CmbF_COD_CONCEPTO() const { return CmbF_COD_CONCEPTO_; }
    platform::controls::BoundTextBox* txtDESCRIPCION() const { return txtDESCRIPCION_; }
    platform::controls::BoundTextBox* txtNUNID_CONCEPTO() const { return txtNUNID_CONCEPTO_; }
    platform::controls::BoundTextBox* txtPRECUNID() const { return txtPRECUNID_; }
    platform::controls::BoundTextBox* txtIMPORTE() const { return txtIMPORTE_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The total follows the concept, units and price; units take numbers only.
    void connectEvents();

    platform::controls::FormsComboBox* CmbF_COD_CONCEPTO_ = nullptr;
    platform::controls::BoundTextBox* txtDESCRIPCION_ = nullptr;
    platform::controls::BoundTextBox* txtNUNID_CONCEPTO_ = nullptr;
    platform::controls::BoundTextBox* txtPRECUNID_ = nullptr;
    platform::controls::BoundTextBox* txtIMPORTE_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_PERFIL_ = nullptr;
};

} // namespace masterdata
