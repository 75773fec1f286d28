#pragma once
// The client window: the clients of one company (CLIENTES), one at a time,
// and the way to each client's contracts.
//
// CodEmpresa (a property, set by the opener before showing) names the
// company; empty means the working state's EMPRESA, and without either the
// clients of every company are shown. A company without clients opens on a
// new client; with no company and no client at all the window says how to
// choose a company and unloads itself. Closing clears CodEmpresa.
//
// The contracts button opens "frmCONTRATOS" by name with its CodEmpresa and
// NifCliente properties set.

#include "forms/RecordWindow.h"

#include <QString>

class QLabel;
class QPushButton;

namespace platform::controls {
class BoundCheckBox;
class BoundTextBox;
class DataCombo;
class DatePicker;
class MaskedEdit;
} // namespace platform::controls

namespace masterdata {

class frmCLIENTES : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
public:
    explicit frmCLIENTES(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmCLIENTES"); }

    // The company whose clients are shown.
    QString CodEmpresa;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // The contracts button.
    void CmdContratos_Click();
    // Shows the administration type exactly for a public client.
    void ControlTIPOADMONVisible();
    // Leaving the NIF: its length, then the corrected identifier into the row.
    void MkCIF_LostFocus();

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCOD_EMPRESA_; }
    platform::controls::MaskedEdit* MkCIF() const { return MkCIF_; }
    platform::controls::BoundCheckBox* chkPUBLICO() const { return chkPUBLICO_; }
    platform::controls::DataCombo* DCmbTIPOADMON() const { return DCmbTIPOADMON_; }
    QLabel* lblTipoAdmon() const { return lblTipoAdmon_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeFailed(const platform::VbError& error) override;
    void windowActivated() override;

private:
    // A new client begun without a company takes the company the company
    // window's "Clientes de la empresa" hands over, else the current one
    // once there is one: run whenever the window is activated.
    void tomaEmpresaActual();
    // The fields' key filters and reactions, the buttons and the navigator.
    void connectEvents();

    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::MaskedEdit* MkCIF_ = nullptr;
    platform::controls::BoundTextBox* TxtNOMBRE_CLIENTE_ = nullptr;
    platform::controls::DatePicker* DTP_FALTA_CLIENTE_ = nullptr;
    platform::controls::BoundTextBox* txtDOMICILIO_CLIENTE_ = nullptr;
    platform::controls::BoundTextBox* txtLOCALIDAD_CLIENTE_ = nullptr;
    platform::controls::MaskedEdit* MkCPCliente_ = nullptr;
    platform::controls::DataCombo* DCmPROVINCIA_ = nullptr;
    platform::controls::MaskedEdit* MkTLF1_ = nullptr;
    platform::controls::MaskedEdit* MkTLF2_ = nullptr;
    platform::controls::MaskedEdit* MkFAX_ = nullptr;
    platform::controls::BoundCheckBox* chkPUBLICO_ = nullptr;
    QLabel* lblTipoAdmon_ = nullptr;
    platform::controls::DataCombo* DCmbTIPOADMON_ = nullptr;
    platform::controls::MaskedEdit* MkCCC_ = nullptr;
    platform::controls::BoundTextBox* txtEMAIL_ = nullptr;
    platform::controls::BoundTextBox* txtWEB_ = nullptr;
    platform::controls::BoundTextBox* OBSV1_ = nullptr;
    QPushButton* CmdContratos_ = nullptr;
};

} // namespace masterdata
