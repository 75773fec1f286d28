#pragma once
// The user-concept window " Conceptos del Usuario": the concept lines of one
// service user (USUARIOS_CONCEPTOS), one at a time in the fields and all of
// them in the grid below, with the line's amount and the user's total.
//
// The opener sets CodEmpresa, CodContrato and CodUsuario (properties) and
// shows it modally; company and contract both empty mean the working
// state's; without a company and a contract the window says it cannot open.
// NombreUsuario, when empty, is looked up. The profile picker writes its
// choice into CodPerfil. Closing clears all five.
//
// A new line takes the user's joining date, 1 unit, own price 0 and the
// contract's own-price default (option "PRECIO_POR_DEFECTO" = "USUARIO", in
// any case). Deleting one line or all of them asks first and runs one
// DELETE; " Añadir de Perfil" copies a profile's concepts. Every action and
// every move is refused while the line has unsaved changes. A line the
// database refuses as a duplicate gives "El "Concepto" ya existe. No es
// posible añadir un concepto duplicado.".

#include "forms/RecordWindow.h"
#include "platform/Variant.h"

#include <QString>
#include <cstdint>

class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataGrid;
class DatePicker;
class FormsComboBox;
} // namespace platform::controls

namespace users {

class frmUSUARIOS_CONCEPTOS : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(int CodUsuario MEMBER CodUsuario)
    Q_PROPERTY(QString NombreUsuario MEMBER NombreUsuario)
    Q_PROPERTY(QString CodPerfil MEMBER CodPerfil)
public:
    explicit frmUSUARIOS_CONCEPTOS(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmUSUARIOS_CONCEPTOS"); }

    QString CodEmpresa;
    QString CodContrato;
    std::int32_t CodUsuario = 0;
    QString NombreUsuario;
    QString CodPerfil;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // Whether new lines default to the user's own price (read at loading).
    bool precioUsuarioPorDefecto() const { return precioUsuarioDefecto_; }
    void CargaPrecioUsuarioDefecto();
    // The chosen concept's name and standard price.
    void ActualizaDescripcion();
    // units × the price in use into "Importe".
    void ActualizaTotal();
    // The own-price box over the standard-price box while ticked.
    void ControlPrecioVisible();
    // The sum of the saved lines into "Importe Total:".
    void TotalConceptos();
    // Reopens the lines keeping sort and row (skipped while one runs).
    void ActualizaGrid();
    // Edit controls off without a current line.
    void RevisaControles();
    // The navigator's delete: asks, then deletes the current line.
    void EliminaRegistro();
    void cmd2EliminarTodos_Click();
    // The profile copy; true when the new concepts were committed.
    bool ConceptosDePerfil();

    platform::controls::FormsComboBox* CmbF_COD_CONCEPTO() const { return CmbF_COD_CONCEPTO_; }
    platform::controls::BoundTextBox* txtDESCRIPCION() const { return txtDESCRIPCION_; }
    platform::controls::BoundTextBox* txtNUNID_CONCEPTO() const { return txtNUNID_CONCEPTO_; }
    platform::controls::BoundTextBox* txtPRECUNID() const { return txtPRECUNID_; }
    platform::controls::BoundTextBox* txtPRECUNID_USUARIO() const { return txtPRECUNID_USUARIO_; }
    platform::controls::BoundCheckBox* chkESPREUSU_CONCEPTOUSU() const { return chkESPREUSU_; }
    platform::controls::BoundTextBox* txtIMPORTE() const { return txtIMPORTE_; }
    platform::controls::DatePicker* DTP_FINI() const { return DTP_FINI_; }
    platform::controls::DatePicker* DTP_FFIN() const { return DTP_FFIN_; }
    platform::controls::BoundTextBox* txtIMPTOT() const { return txtIMPTOT_; }
    platform::controls::BoundTextBox* txtUsuario() const { return txtUsuario_; }
    platform::controls::DataGrid* grdDataGridCONCEPTOS() const { return grdDataGridCONCEPTOS_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFields();
    void buildGrid();
    void connectEvents();
    void BloqueaControles(bool enabled);
    QString current(const QString& column) const;
    // The row's own-price box in any state but unticked.
    bool precioDeUsuario() const;

    QString filtro_;
    QString recordSource_;
    bool precioUsuarioDefecto_ = false;
    platform::Variant fechaAlta_;
    int recargas_ = 0;

    platform::controls::BoundTextBox* txtEMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtOBRA_ = nullptr;
    platform::controls::BoundTextBox* txtUsuario_ = nullptr;
    platform::controls::FormsComboBox* CmbF_COD_CONCEPTO_ = nullptr;
    platform::controls::BoundTextBox* txtDESCRIPCION_ = nullptr;
    platform::controls::BoundTextBox* txtNUNID_CONCEPTO_ = nullptr;
    platform::controls::BoundTextBox* txtPRECUNID_ = nullptr;
    platform::controls::BoundTextBox* txtPRECUNID_USUARIO_ = nullptr;
    platform::controls::BoundCheckBox* chkESPREUSU_ = nullptr;
    platform::controls::BoundTextBox* txtIMPORTE_ = nullptr;
    platform::controls::DatePicker* DTP_FINI_ = nullptr;
    platform::controls::DatePicker* DTP_FFIN_ = nullptr;
    platform::controls::BoundTextBox* txtOBSV_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_USU_ = nullptr;
    platform::controls::BoundTextBox* txtIMPTOT_ = nullptr;
    platform::controls::DataGrid* grdDataGridCONCEPTOS_ = nullptr;
    QPushButton* cmd2AnadirPerfil_ = nullptr;
    QPushButton* cmd2EliminarTodos_ = nullptr;
};

} // namespace users
