#pragma once
// The service-user window " Usuarios": the users (USUARIOS) of one
// company's contract, one at a time, with their payer's name.
//
// The openers set the context members by name before showing it:
// CodEmpresa and CodContrato (both empty: the working state's company and
// contract), NifPagador (only that payer's users, and the payer of a new
// one), CodUsuario (only that user), LlamadoDesdePagadores,
// LlamadoDesdeFacturas, LlamadoDesdeListado (who opened it) and
// NuevoRegistro (start on a new user). Without a company and contract the
// window says it cannot open and unloads itself. Closing clears the
// context.
//
// The state filter ("Todos", "Ata", "Baja") starts from the setting
// USUARIOSFILTROESTADO, at "Todos" when opened from the payer window or for
// one user, and is held at "Todos" when opened from the user list. Filters
// and sorts work on the rows already read and are refused while the row
// has unsaved changes. A new user gets its code at its first save, inside
// the save's write transaction. The pages " C&onceptos Fijos" and
// "&Facturas" are added by their own code to SSTab1(); they follow the
// signals below.

#include "forms/RecordWindow.h"
#include "platform/Variant.h"
#include "users/CodigoUsuarioNuevo.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataCombo;
class DatePicker;
class MaskedEdit;
} // namespace platform::controls

namespace forms {
class PaginaFacturas;
}

namespace users {

class PaginaConceptosUsuario;

class frmUSUARIOS : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString NifPagador MEMBER NifPagador)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(bool LlamadoDesdePagadores MEMBER LlamadoDesdePagadores)
    Q_PROPERTY(bool LlamadoDesdeFacturas MEMBER LlamadoDesdeFacturas)
    Q_PROPERTY(bool LlamadoDesdeListado MEMBER LlamadoDesdeListado)
    Q_PROPERTY(bool NuevoRegistro MEMBER NuevoRegistro)
public:
    explicit frmUSUARIOS(QWidget* parent = nullptr);
    ~frmUSUARIOS() override;

    static QString formName() { return QStringLiteral("frmUSUARIOS"); }

    // --- Context -----------------------------------------------------------
    QString CodEmpresa;
    QString CodContrato;
    QString NifPagador;
    std::int32_t CodUsuario = 0;
    bool LlamadoDesdePagadores = false;
    bool LlamadoDesdeFacturas = false;
    bool LlamadoDesdeListado = false;
    bool NuevoRegistro = false;

    // The invoices page's "loaded" flag: cleared when a move reaches another
    // user and when the window closes; the invoices page sets it.
    bool FacturasCargadas = false;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // --- The window ------------------------------------------------------------
    // Sets the option buttons from a filter text (an empty one takes the
    // setting); filters nothing. The text becomes the option's.
    void CargaFiltroEstadoDefecto(QString& filtro);
    // Applies the selected state filter; false when refused.
    bool FiltraEstado();
    // The sort buttons: "COD_USU ASC", "COD_USU DESC", "PAGADOR ASC",
    // "PAGADOR DESC".
    void OrdenaUsuarios(const QString& orden);
    // Activation: the hand-off to the payer window opened from here, then
    // the pages refreshed.
    void Form_Activate();
    void CargaOBJ_CTO();
    QString filtroEstado() const { return filtroEstado_; }
    // The code of the last user shown (0 for none).
    std::int32_t ultimoUsuario() const { return ultimoUsuario_; }

    // --- The record ------------------------------------------------------------
    void ControlESTADOVisible();
    void ControlFORMAPAGOVisible();
    void FiltraMunicipios();
    void MkCCC_Change();
    void MkCP_LostFocus();
    void MkNIF_LostFocus();
    // The options follow the sex box: "1" Hombre, anything else (empty too) Mujer.
    void MuestraSexo();
    void ActualizaSexo();

    // --- The payer ---------------------------------------------------------------
    void CargaPagador();
    void ControlPAGADOREditable(bool editable);
    void MkNIF_PAG_LostFocus();
    void SeleccionaPagador();
    // True: the short add-payer window for the typed NIF; false: the payer
    // window on the user's payer.
    void EditaPagador(bool nuevo);
    void cmdCambioPagador_Click();

    // --- Parts -------------------------------------------------------------------
    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCOD_EMPRESA_; }
    platform::controls::BoundTextBox* txtCOD_CTO() const { return txtCOD_CTO_; }
    platform::controls::BoundTextBox* txtObjContrato() const { return txtObjContrato_; }
    platform::controls::BoundTextBox* txtCOD_USU() const { return txtCOD_USU_; }
    platform::controls::MaskedEdit* MkNIF() const { return MkNIF_; }
    platform::controls::MaskedEdit* MkNIF_PAG() const { return MkNIF_PAG_; }
    platform::controls::BoundTextBox* txtNIFPAGADOR() const { return txtNIFPAGADOR_; }
    platform::controls::BoundTextBox* txtPagadorApeNom() const { return txtPagadorApeNom_; }
    platform::controls::DataCombo* DCmNIFPAGADOR() const { return DCmNIFPAGADOR_; }
    QPushButton* CmdSelPagador() const { return CmdSelPagador_; }
    QPushButton* cmdCambioPagador() const { return cmdCambioPagador_; }
    QRadioButton* OptHombre() const { return OptHombre_; }
    QRadioButton* OptMujer() const { return OptMujer_; }
    QLabel* lblEstado() const { return lblEstado_; }
    platform::controls::MaskedEdit* MkCP() const { return MkCP_; }
    platform::controls::DataCombo* DCmPROVINCIA() const { return DCmPROVINCIA_; }
    platform::controls::DataCombo* DCmMUNICIPIO() const { return DCmMUNICIPIO_; }
    platform::controls::DataCombo* DCmESTADO() const { return DCmESTADO_; }
    platform::controls::DatePicker* DTP_FALTA() const { return DTP_FALTA_; }
    platform::controls::DatePicker* DTP_FBAJA() const { return DTP_FBAJA_; }
    platform::controls::DataCombo* DCmMOTBAJA() const { return DCmMOTBAJA_; }
    platform::controls::DataCombo* dcmGrupo() const { return dcmGrupo_; }
    platform::controls::DataCombo* DCmFORMAPAGO() const { return DCmFORMAPAGO_; }
    platform::controls::MaskedEdit* MkCCC() const { return MkCCC_; }
    platform::controls::BoundTextBox* txtBancoNombre() const { return txtBancoNombre_; }
    platform::controls::BoundCheckBox* ChkMARCA() const { return ChkMARCA_; }
    // The amount on account and its description, with their labels: a
    // panel the concepts page takes into its own layout.
    QWidget* PictureACuenta() const { return PictureACuenta_; }
    platform::controls::BoundTextBox* txtACUENTAIMP_FACTPAG() const { return txtACUENTAIMP_FACTPAG_; }
    platform::controls::BoundTextBox* txtACUENTADESC_USU() const { return txtACUENTADESC_USU_; }
    QRadioButton* optEstadoTodos() const { return optEstadoTodos_; }
    QRadioButton* optEstadoAlta() const { return optEstadoAlta_; }
    QRadioButton* optEstadoBaja() const { return optEstadoBaja_; }
    platform::db::DataControl& DatMunicipiosRs() { return datMunicipiosRS_; }
    // The " C&onceptos Fijos" (2) and "&Facturas" (3) pages.
    PaginaConceptosUsuario* paginaConceptos() const { return paginaConceptos_; }
    forms::PaginaFacturas* paginaFacturas() const { return paginaFacturas_; }
    platform::db::DataControl& DatPagadoresRs() { return datPagadoresRS_; }

signals:
    // The concepts page requeries its rows (FiltraConceptos).
    void conceptosPorFiltrar();
    // The invoices page refreshes (FiltraFacturas with FacturasCargadas and
    // keep).
    void facturasPorFiltrar(bool mantener);
    // The amount on account reads as a number after a change, or was left:
    // the concepts' totals (TotalConceptos).
    void importeACuentaCambiado();

protected:
    void formLoad() override;
    void clearContext() override;
    void closeFailed(const platform::VbError& error) override;
    void windowActivated() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QPushButton* botonOrden(QWidget* parent, const QString& name, const QString& caption);
    void buildHeader();
    void buildUserFrame();
    void buildPayerFrame();
    void buildPersonalPage(QWidget* page);
    void buildContractPage(QWidget* page);
    void buildBottomBar();
    // The header's and the frames' fields (the pages bind theirs).
    void bindRecord();
    void filterKeys();
    void connectRecord();
    void connectPayer();
    void connectWindow();
    // Adds the concepts and invoices pages and ties them to the signals.
    void instalaPaginas();
    // The remembered views of the two pages' grids.
    void cargaVistasPaginas();

    // The state option clicked: "ALTA", "BAJA" or "TODOS".
    void eligeEstado(const QString& filtro);
    // The move-complete event of DatPrimaryRs.
    void registroMovido(platform::db::EventReasonEnum reason, platform::db::Recordset& rs);
    // After an undo that left no row: the pages show nothing (back on a
    // row, they follow the move the navigator raises for it).
    void fichasTrasDeshacer();
    // The deletion guard.
    void antesDeEliminar(bool& continuar);
    // The pages refreshed as the filter leaves them.
    void refrescaFichas(bool mantener);
    // The row's payer NIF is a payer of its contract, or the offer to add
    // it ("Sí") stored one; false when it was declined ("No": told, the
    // caret in the NIF box) or the short window was cancelled.
    bool pagadorAceptado();
    // The checks of ValidadoRegistro; false at the first that fails.
    bool compruebaFicha();
    // The amount on account reads as a number; else told, the caret in it.
    bool importeACuentaEsNumero();
    // The current row's value of column as text ("" for Null).
    QString valorActual(const QString& column) const;
    void escribeEnFila(const QString& column, const platform::Variant& value);
    QString codigoEstado() const;

    PaginaConceptosUsuario* paginaConceptos_ = nullptr;
    forms::PaginaFacturas* paginaFacturas_ = nullptr;
    platform::db::DataControl datMunicipiosRS_;
    platform::db::DataControl datPagadoresRS_;
    CodigoUsuarioNuevo codigoNuevo_;
    bool cargando_ = false;
    bool comprobando_ = false; // while ValidadoRegistro runs
    QString filtroEstado_;
    std::int32_t ultimoUsuario_ = 0;
    int altoRecordado_ = 0;
    int anchoRecordado_ = 0;

    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtObjContrato_ = nullptr;
    QGroupBox* FrameUsuario_ = nullptr;
    QGroupBox* FramePagador_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_USU_ = nullptr;
    platform::controls::BoundTextBox* txtAPELLIDOS0_ = nullptr;
    platform::controls::BoundTextBox* txtAPELLIDOS1_ = nullptr;
    platform::controls::BoundTextBox* txtNombre_ = nullptr;
    platform::controls::MaskedEdit* MkNIF_ = nullptr;
    platform::controls::BoundTextBox* txtSEXO_ = nullptr;
    QRadioButton* OptHombre_ = nullptr;
    QRadioButton* OptMujer_ = nullptr;
    QLabel* lblEstado_ = nullptr;
    platform::controls::MaskedEdit* MkNIF_PAG_ = nullptr;
    platform::controls::BoundTextBox* txtNIFPAGADOR_ = nullptr;
    QPushButton* CmdSelPagador_ = nullptr;
    QPushButton* cmdCambioPagador_ = nullptr;
    platform::controls::DataCombo* DCmNIFPAGADOR_ = nullptr;
    platform::controls::BoundTextBox* txtPagadorApeNom_ = nullptr;
    platform::controls::DatePicker* DTP_FNACIM_ = nullptr;
    platform::controls::BoundTextBox* txtNSS_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtDOMICILIO_ = nullptr;
    platform::controls::BoundTextBox* txtLOCALIDAD_ = nullptr;
    platform::controls::MaskedEdit* MkCP_ = nullptr;
    platform::controls::DataCombo* DCmPROVINCIA_ = nullptr;
    platform::controls::DataCombo* DCmMUNICIPIO_ = nullptr;
    platform::controls::MaskedEdit* MkTLF1_ = nullptr;
    platform::controls::MaskedEdit* MkTLF2_ = nullptr;
    platform::controls::BoundTextBox* txtEMAIL_ = nullptr;
    platform::controls::BoundCheckBox* ChkMARCA_ = nullptr;
    platform::controls::BoundTextBox* txtOBSV1_ = nullptr;
    platform::controls::DatePicker* DTP_FALTA_ = nullptr;
    platform::controls::DataCombo* DCmESTADO_ = nullptr;
    QLabel* lblFBAJA_ = nullptr;
    platform::controls::DatePicker* DTP_FBAJA_ = nullptr;
    QLabel* lblMOTBAJA_ = nullptr;
    platform::controls::DataCombo* DCmMOTBAJA_ = nullptr;
    platform::controls::DataCombo* dcmGrupo_ = nullptr;
    platform::controls::DataCombo* DCmFORMAPAGO_ = nullptr;
    QLabel* lblCCC_ = nullptr;
    platform::controls::MaskedEdit* MkCCC_ = nullptr;
    platform::controls::BoundTextBox* txtBancoNombre_ = nullptr;
    QWidget* PictureACuenta_ = nullptr;
    platform::controls::BoundTextBox* txtACUENTAIMP_FACTPAG_ = nullptr;
    platform::controls::BoundTextBox* txtACUENTADESC_USU_ = nullptr;
    QRadioButton* optEstadoTodos_ = nullptr;
    QRadioButton* optEstadoAlta_ = nullptr;
    QRadioButton* optEstadoBaja_ = nullptr;
    QPushButton* cmdOrdenCodUsuAsc_ = nullptr;
    QPushButton* cmdOrdenCodUsuDes_ = nullptr;
    QPushButton* cmdOrdenPagadorAsc_ = nullptr;
    QPushButton* cmdOrdenPagadorDes_ = nullptr;
};

} // namespace users
