#pragma once
// The profile picker: the profiles of one contract that have concept
// lines, by name, each with its total; the user picks one and accepts.
//
// CodEmpresa and CodContrato (properties, set by the opener) name the
// contract; there is no fallback to the working state. Only on acceptance
// the window, as it unloads, writes the chosen code into the CodPerfil
// property of the service user's concepts window ("frmUSUARIOS_CONCEPTOS")
// when that window is loaded. A list that cannot be loaded closes the
// window after its message.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class FormsComboBox;
} // namespace platform::controls

namespace masterdata {

class frmPERFILES_SELECCION : public QDialog, public platform::FormBase {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
public:
    explicit frmPERFILES_SELECCION(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPERFILES_SELECCION"); }

    QString CodEmpresa;
    QString CodContrato;

    void ActualizaDescripcion();
    void ActualizaTotal();
    void cmdOK_Click();
    void cmdCancel_Click();

    platform::controls::FormsComboBox* CmbF_PERFIL() const { return CmbF_PERFIL_; }
    platform::controls::BoundTextBox* txtDESCRIPCION() const { return txtDESCRIPCION_; }
    QLabel* lblTotal() const { return lblTotal_; }
    bool aceptado() const { return aceptado_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString elegido() const;

    platform::ErrorContext errorContext_;
    platform::controls::FormsComboBox* CmbF_PERFIL_ = nullptr;
    platform::controls::BoundTextBox* txtDESCRIPCION_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool aceptado_ = false;
};

} // namespace masterdata
