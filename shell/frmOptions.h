#pragma once
// frmOptions: the administrator's editor of the working context (company,
// client, contract) and of the installation's settings, on four tabs
// (General, Formularios, Recibos, Seguridad). Shown modally over the main
// window; caption " " + application title + " - Opciones".
//
// - The load restores position and tab, opens TARVO when it is closed (and
//   then closes it at unload), fills the two numeric combos (0 to 30) and
//   runs CargaDatos; Undo starts disabled, and Apply too unless the
//   company, client, contract or province loaded still asks for a choice.
// - CargaDatos rereads the ini with origin "Config" and fills every control:
//   the company by its code, the client and contract by their display texts.
// - Company → client → contract: a change clears what depends on it at once;
//   the dependent list is reloaded when the focus leaves the combo. A combo
//   text that matches no row cannot be left.
// - Apply checks every control first (GuardaValoresGlobales) and only then
//   copies all values into the working state in one step and writes the ini
//   with origin "Config"; a refusal leaves the working state untouched. OK
//   applies and closes when that succeeded; Cancel closes without writing;
//   Undo fills every control again from the ini.
// - After a successful Apply the main window ("frmMain"), when loaded, is
//   told to refresh its company and contract panels.
// - A control that gets the focus brings its tab forward.
//
// Procedures report unexpected failures in the standard box
// (" del Formulario frmOptions.").

#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataCombo;
class FormsComboBox;
class OptionGroup;
class TabbedPages;
} // namespace platform::controls

namespace shell {

namespace opciones {
struct EntradaOpciones;
}

class frmOptions : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    static QString formName() { return QStringLiteral("frmOptions"); }

    // --- Operations --------------------------------------------------------------
    void CargaDatos();
    // Checks, then copies into the working state; true when everything was
    // taken.
    bool GuardaValoresGlobales();
    void CargaEmpresas();
    void CargaClientes(const QString& empresa);
    void CargaContratos(const QString& empresa, const QString& nif);
    void CargaComboNumMaxCS();
    void CargaComboPlazoFechaCargo();
    void FiltraMunicipios();
    void Modificado(const QString& control);
    void MuestraNumObra();

    // --- Buttons ---------------------------------------------------------------------
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void CmdActualizar_Click();

    // --- State -------------------------------------------------------------------------
    bool boCambiosAplicados() const { return boCambiosAplicados_; }
    bool boConexionAbierta() const { return boConexionAbierta_; }
    bool boCambioEmpresa() const { return boCambioEmpresa_; }
    bool boCambioCliente() const { return boCambioCliente_; }

    // --- Controls ------------------------------------------------------------------------
    platform::controls::TabbedPages* SSTab() const { return tab_; }
    platform::controls::FormsComboBox* CmbEmpresas() const { return cmbEmpresas_; }
    platform::controls::FormsComboBox* CmbClientes() const { return cmbClientes_; }
    platform::controls::FormsComboBox* CmbContratos() const { return cmbContratos_; }
    QLabel* LblNumObra() const { return lblNumObra_; }
    platform::controls::BoundTextBox* txtExport() const { return txtExport_; }
    QPushButton* cmdCarpetaExportus() const { return cmdCarpetaExportus_; }
    // 0 names, 1 surnames, 2 addresses.
    platform::controls::BoundCheckBox* ChkNombresMay(int index) const { return chkNombresMay_.at(index); }
    platform::controls::DataCombo* CmbProvincia() const { return cmbProvincia_; }
    platform::controls::DataCombo* DCmMUNICIPIO() const { return dcmMunicipio_; }
    // Options: 0 Listado, 1 Edición.
    platform::controls::OptionGroup* optPagadoresForm() const { return optPagadoresForm_; }
    platform::controls::OptionGroup* optUsuariosForm() const { return optUsuariosForm_; }
    // Options: 0 Alta, 1 Baja, 2 Todos.
    platform::controls::OptionGroup* optUsuariosEstado() const { return optUsuariosEstado_; }
    platform::controls::BoundTextBox* txtRecibos() const { return txtRecibos_; }
    QPushButton* cmdCarpetaRecBus() const { return cmdCarpetaRecBus_; }
    platform::controls::BoundCheckBox* chkRemesaEnZip() const { return chkRemesaEnZip_; }
    platform::controls::BoundTextBox* txtPrefijo() const { return txtPrefijo_; }
    platform::controls::BoundTextBox* txtSufijo() const { return txtSufijo_; }
    platform::controls::BoundTextBox* txtExtension() const { return txtExtension_; }
    platform::controls::FormsComboBox* cmbPlazoFechaCargo() const { return cmbPlazoFechaCargo_; }
    platform::controls::BoundCheckBox* chkControlVersiones() const { return chkControlVersiones_; }
    platform::controls::BoundTextBox* txtBackup() const { return txtBackup_; }
    QPushButton* cmdCarpetaBackupBus() const { return cmdCarpetaBackupBus_; }
    platform::controls::BoundCheckBox* chkCopiaSegAutom() const { return chkCopiaSegAutom_; }
    // Options: 0 optMomentoCSEntrar, 1 optMomentoCSSalir.
    platform::controls::OptionGroup* optMomentoCS() const { return optMomentoCS_; }
    platform::controls::FormsComboBox* cmbNumMaxCS() const { return cmbNumMaxCS_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdApply() const { return cmdApply_; }
    QPushButton* CmdActualizar() const { return cmdActualizar_; }
    platform::db::DataControl& datMunicipiosRS() { return datMunicipiosRS_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildGeneral(QWidget* page);
    void buildFormularios(QWidget* page);
    void buildRecibos(QWidget* page);
    void buildSeguridad(QWidget* page);
    void connectHandlers();
    void formUnload();

    void CmbEmpresas_Change();
    void CmbEmpresas_LostFocus();
    void CmbClientes_Change();
    void CmbClientes_LostFocus();
    void CmbContratos_Change();
    void CmbProvincia_Change();
    void comboValidate(platform::controls::FormsComboBox& combo, const char* procedure, bool& cancel);
    void examinaCarpeta(platform::controls::BoundTextBox& texto, const QString& titulo, const char* procedure);
    void cargaComboNumerico(platform::controls::FormsComboBox& combo, const char* procedure);
    void focusChanged(QWidget* old, QWidget* now);
    void muestraControl(QWidget* control);
    // Undo off; Apply off too unless a choice is still pending.
    void disableButtons();
    // What the controls hold, for the checks.
    opciones::EntradaOpciones entrada() const;

    platform::controls::TabbedPages* tab_;
    platform::controls::FormsComboBox* cmbEmpresas_ = nullptr;
    platform::controls::FormsComboBox* cmbClientes_ = nullptr;
    platform::controls::FormsComboBox* cmbContratos_ = nullptr;
    QLabel* lblNumObra_ = nullptr;
    platform::controls::BoundTextBox* txtExport_ = nullptr;
    QPushButton* cmdCarpetaExportus_ = nullptr;
    std::array<platform::controls::BoundCheckBox*, 3> chkNombresMay_{};
    platform::controls::DataCombo* cmbProvincia_ = nullptr;
    platform::controls::DataCombo* dcmMunicipio_ = nullptr;
    platform::controls::OptionGroup* optPagadoresForm_ = nullptr;
    platform::controls::OptionGroup* optUsuariosForm_ = nullptr;
    platform::controls::OptionGroup* optUsuariosEstado_ = nullptr;
    platform::controls::BoundTextBox* txtRecibos_ = nullptr;
    QPushButton* cmdCarpetaRecBus_ = nullptr;
    platform::controls::BoundCheckBox* chkRemesaEnZip_ = nullptr;
    platform::controls::BoundTextBox* txtPrefijo_ = nullptr;
    platform::controls::BoundTextBox* txtSufijo_ = nullptr;
    platform::controls::BoundTextBox* txtExtension_ = nullptr;
    platform::controls::FormsComboBox* cmbPlazoFechaCargo_ = nullptr;
    platform::controls::BoundCheckBox* chkControlVersiones_ = nullptr;
    platform::controls::BoundTextBox* txtBackup_ = nullptr;
    QPushButton* cmdCarpetaBackupBus_ = nullptr;
    platform::controls::BoundCheckBox* chkCopiaSegAutom_ = nullptr;
    platform::controls::OptionGroup* optMomentoCS_ = nullptr;
    platform::controls::FormsComboBox* cmbNumMaxCS_ = nullptr;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdApply_;
    QPushButton* cmdActualizar_;
    platform::db::DataControl datMunicipiosRS_;

    bool boCambiosAplicados_ = false;
    bool boConexionAbierta_ = false;
    bool boProvinciasAbierto_ = false;
    bool boCambioEmpresa_ = false;
    bool boCambioCliente_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
};

} // namespace shell
