#pragma once
// The short add-payer window: a new payer of the contract CodContrato of
// the company CodEmpresa with only its NIF (NifPagador, when the opener
// knows it), surnames, name, notes and mark. OK checks the row (a NIF the
// contract already has is refused), stores it, reads the payer back and
// hands its NIF to the working state's NifPagadorSeleccionado; a payer that
// cannot be read back is reported and the window stays open. Cancel and the
// frame store nothing and hand back nothing. Without a company and contract
// the window says it cannot open and unloads itself. The navigator's search
// first asks whether to save a changed or new row; its "Nuevo" is greyed
// while a new payer is typed.

#include "forms/RecordWindow.h"

#include <QString>

class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class MaskedEdit;
} // namespace platform::controls

namespace payers {

class frmPAGADORES_CORTO : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(bool LlamadoDesdeUsuarios MEMBER LlamadoDesdeUsuarios)
    Q_PROPERTY(bool NuevoRegistro MEMBER NuevoRegistro)
public:
    explicit frmPAGADORES_CORTO(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPAGADORES_CORTO"); }

    QString CodEmpresa;
    QString CodContrato;
    QString NifPagador;
    bool LlamadoDesdeUsuarios = false;
    bool NuevoRegistro = false;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // Requeries the payers keeping the filter and the current row; nothing
    // while the row has changes or is being added.
    Q_INVOKABLE void ActualizaForm();
    // Activation (its first showing and the return from the search window):
    // the focus to the first surname, then ActualizaForm.
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Leaving the NIF: its length, then the corrected identifier.
    void MkNIF_LostFocus();
    void CargaOBJ_CTO();
    // Escape: the typing is undone and the window stays on the new row the
    // opener asked for, with its NIF.
    void deshacerCambios() override;

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCOD_EMPRESA_; }
    platform::controls::BoundTextBox* txtCOD_CTO() const { return txtCOD_CTO_; }
    platform::controls::BoundTextBox* txtObjContrato() const { return txtObjContrato_; }
    platform::controls::MaskedEdit* MkNIF() const { return MkNIF_; }
    platform::controls::BoundCheckBox* ChkMARCA() const { return ChkMARCA_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Adds the new row: defaults, and for the user windows the NIF they
    // passed.
    void empiezaPagadorNuevo(bool paraUsuarios);
    // The fields' key filters and reactions, the buttons and the navigator's
    // search.
    void connectEvents(QPushButton& cmdOK, QPushButton& cmdCancel);

    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtObjContrato_ = nullptr;
    platform::controls::BoundTextBox* txtAPELLIDOS0_ = nullptr;
    platform::controls::BoundTextBox* txtAPELLIDOS1_ = nullptr;
    platform::controls::BoundTextBox* txtNombre_ = nullptr;
    platform::controls::MaskedEdit* MkNIF_ = nullptr;
    platform::controls::BoundTextBox* OBSV1_ = nullptr;
    platform::controls::BoundCheckBox* ChkMARCA_ = nullptr;
    bool accepted_ = false;
    bool shown_ = false;
};

} // namespace payers
