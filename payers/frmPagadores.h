#pragma once
// The payer window: the payers (PAGADORES) of one company's contract, one at
// a time.
//
// The openers set the context members by name before showing it:
// CodEmpresa and CodContrato (both empty: the working state's company and
// contract), NifPagador (only that payer), LlamadoDesdeUsuarios,
// LlamadoDesdeFacturas, LlamadoDesdeListado (who opened it) and
// NuevoRegistro (start on a new row). Without a company and contract the
// window says it cannot open and unloads itself. A contract without payers
// opens on a new payer. Closing clears the context.
//
// While the service-user window is open the window opened from it keeps
// the NIF and names locked; the service-user and payer-invoice windows it
// did not come from keep it open and take the focus. The navigator refuses
// to delete a payer with invoices or service users; its search first asks
// whether to save a changed or new row.

#include "forms/RecordWindow.h"

#include <QString>

class QPushButton;

namespace forms {
class PaginaFacturas;
}

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataCombo;
class MaskedEdit;
} // namespace platform::controls

namespace payers {

class PaginaUsuariosPagador;

class frmPagadores : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(bool LlamadoDesdeUsuarios MEMBER LlamadoDesdeUsuarios)
    Q_PROPERTY(bool LlamadoDesdeFacturas MEMBER LlamadoDesdeFacturas)
    Q_PROPERTY(bool LlamadoDesdeListado MEMBER LlamadoDesdeListado)
    Q_PROPERTY(bool NuevoRegistro MEMBER NuevoRegistro)
public:
    explicit frmPagadores(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPAGADORES"); }

    QString CodEmpresa;
    QString CodContrato;
    QString NifPagador;
    bool LlamadoDesdeUsuarios = false;
    bool LlamadoDesdeFacturas = false;
    bool LlamadoDesdeListado = false;
    bool NuevoRegistro = false;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;
    // Requeries the payers keeping the filter and the current row; nothing
    // while the row has changes or is being added.
    Q_INVOKABLE void ActualizaForm();

    // Activation: the hand-off to the service-user or payer-invoice window.
    void Form_Activate();
    // Locks NIF, names and the edit-users button while opened from the
    // service-user window; answers LlamadoDesdeUsuarios.
    bool AbiertoDesdeUsuarios();
    // Leaving the NIF: its length, then the corrected identifier into the row.
    void MkNIF_LostFocus();
    // Leaving the postal code: its province.
    void MkCP_LostFocus();
    // The municipalities of the chosen province.
    void FiltraMunicipios();
    // The contract's description of the header codes.
    void CargaOBJ_CTO();
    // The payer's invoices (kept as they are when not asked for), then the
    // payer's users.
    void RefrescaPaginas();
    // The dependent pages after a move of the payers.
    void datPrimaryRS_MoveComplete();

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCOD_EMPRESA_; }
    platform::controls::BoundTextBox* txtCOD_CTO() const { return txtCOD_CTO_; }
    platform::controls::BoundTextBox* txtObjContrato() const { return txtObjContrato_; }
    platform::controls::MaskedEdit* MkNIF() const { return MkNIF_; }
    platform::controls::MaskedEdit* MkCP() const { return MkCP_; }
    platform::controls::DataCombo* DCmPROVINCIA() const { return DCmPROVINCIA_; }
    platform::controls::DataCombo* DCmMUNICIPIO() const { return DCmMUNICIPIO_; }
    platform::controls::BoundCheckBox* ChkMARCA() const { return ChkMARCA_; }
    QPushButton* CmdEditarUsuarios() const { return CmdEditarUsuarios_; }
    PaginaUsuariosPagador* paginaUsuarios() const { return paginaUsuarios_; }
    forms::PaginaFacturas* paginaFacturas() const { return paginaFacturas_; }
    platform::db::DataControl& DatMunicipiosRs() { return datMunicipiosRS_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;
    void windowActivated() override;

private:
    // True when the named window is open and took the focus.
    bool focusIfOpen(const QString& name);
    // The users and invoices pages take the current payer from here.
    void conectaPaginas();
    // The fields' key filters and reactions, and the navigator's delete.
    void connectEvents();

    platform::db::DataControl datMunicipiosRS_;
    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtObjContrato_ = nullptr;
    platform::controls::MaskedEdit* MkNIF_ = nullptr;
    platform::controls::BoundTextBox* txtAPELLIDOS0_ = nullptr;
    platform::controls::BoundTextBox* txtAPELLIDOS1_ = nullptr;
    platform::controls::BoundTextBox* txtNombre_ = nullptr;
    platform::controls::BoundTextBox* txtDOMICILIO_ = nullptr;
    platform::controls::BoundTextBox* txtLOCALIDAD_ = nullptr;
    platform::controls::DataCombo* DCmMUNICIPIO_ = nullptr;
    platform::controls::DataCombo* DCmPROVINCIA_ = nullptr;
    platform::controls::MaskedEdit* MkCP_ = nullptr;
    platform::controls::MaskedEdit* MkTLF1_ = nullptr;
    platform::controls::MaskedEdit* MkTLF2_ = nullptr;
    platform::controls::BoundTextBox* txtEMAIL_ = nullptr;
    platform::controls::BoundCheckBox* ChkMARCA_ = nullptr;
    platform::controls::BoundTextBox* OBSV1_ = nullptr;
    QPushButton* CmdEditarUsuarios_ = nullptr;
    PaginaUsuariosPagador* paginaUsuarios_ = nullptr;
    forms::PaginaFacturas* paginaFacturas_ = nullptr;
    // The payer the pages were last filled for.
    QString NifPagadorActual;
};

} // namespace payers
