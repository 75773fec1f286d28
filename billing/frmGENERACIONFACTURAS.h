#pragma once
// The generation window: " Generar Facturación", a modal dialog that shows
// the company, lets the user pick one of its contracts, shows the
// contract's object and billing period, the year (2000 to the year after
// the current one; the current one preselected) and, unless the contract is
// yearly, the month, and starts the run driver with "Generar". Generate
// requires the year, and the month of a monthly contract ("Año", "Mes"),
// staying open when one is missing; otherwise it hides the window, runs the
// driver and unloads the window whatever the driver did.
//
// CodEmpresa and CodContrato may be set before showing; when both are
// empty the window takes the current company and contract of the working
// state.

#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DataCombo;
class DataList;
class FormsComboBox;
} // namespace platform::controls

namespace billing {

class frmGENERACIONFACTURAS : public QDialog, public platform::FormBase {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmGENERACIONFACTURAS"); }

    explicit frmGENERACIONFACTURAS(QWidget* parent = nullptr);
    ~frmGENERACIONFACTURAS() override;

    QString CodEmpresa;
    QString CodContrato;

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCodEmpresa_; }
    platform::controls::BoundTextBox* txtNombreEmpresa() const { return txtNombreEmpresa_; }
    platform::db::DataControl& datContratosRS() { return datContratos_; }
    platform::controls::DataCombo* DCmCOD_CTO() const { return dcmCodCto_; }
    platform::controls::BoundTextBox* txtOBJ_CTO() const { return txtObjCto_; }
    platform::controls::DataList* DListPERFACT_CTO() const { return dlistPerfact_; }
    platform::controls::BoundTextBox* txtPeriodo() const { return txtPeriodo_; }
    platform::controls::FormsComboBox* CmbAño() const { return cmbAnyo_; }
    platform::controls::DataCombo* DCmMes() const { return dcmMes_; }
    QLabel* lblMes() const { return lblMes_; }
    QPushButton* CmdGenerar() const { return cmdGenerar_; }
    QPushButton* cmdClose() const { return cmdClose_; }

public slots:
    void CmdGenerar_Click();
    void cmdClose_Click();

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MuestraNombreEmpresa();
    void MuestraObjetoContrato();
    void MuestraPeriodoContrato();
    void MuestraMes();

    platform::controls::BoundTextBox* txtCodEmpresa_;
    platform::controls::BoundTextBox* txtNombreEmpresa_;
    platform::db::DataControl datContratos_;
    platform::controls::DataCombo* dcmCodCto_;
    platform::controls::BoundTextBox* txtObjCto_;
    platform::controls::DataList* dlistPerfact_;
    platform::controls::BoundTextBox* txtPeriodo_;
    platform::controls::FormsComboBox* cmbAnyo_;
    platform::controls::DataCombo* dcmMes_;
    QLabel* lblMes_;
    QPushButton* cmdGenerar_;
    QPushButton* cmdClose_;
};

} // namespace billing
