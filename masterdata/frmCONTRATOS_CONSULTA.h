#pragma once
// The contract picker " Consulta de Contratos": the contracts of the
// company CodEmpresa with their client and state, narrowed by number,
// object, client and state; OK writes the chosen COD_CTO into the working
// state's CodContratoSeleccionado, which Cancel and the frame leave empty.
// The main window opens it to choose the current contract.

#include "forms/PickerWindow.h"

#include <QString>

namespace platform::controls {
class BoundLabel;
class BoundTextBox;
class FormsComboBox;
} // namespace platform::controls

namespace masterdata {

class frmCONTRATOS_CONSULTA : public forms::PickerWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
public:
    explicit frmCONTRATOS_CONSULTA(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("frmCONTRATOS_CONSULTA"); }

    // The company whose contracts are offered; set before the window loads.
    QString CodEmpresa;

    platform::controls::BoundTextBox* txtNumObra() const { return txtNumObra_; }
    platform::controls::BoundTextBox* txtObjetoCTO() const { return txtObjetoCTO_; }
    platform::controls::BoundTextBox* txtCliente() const { return txtCliente_; }
    platform::controls::FormsComboBox* cmb2Estado() const { return cmb2Estado_; }
    platform::controls::BoundLabel* lblCOD_CTO() const { return lblCOD_CTO_; }

protected:
    void formLoad() override;
    QString baseFilter() const override;
    void choose() override;
    void clearContext() override;

private:
    platform::controls::BoundTextBox* txtNumObra_ = nullptr;
    platform::controls::BoundTextBox* txtObjetoCTO_ = nullptr;
    platform::controls::BoundTextBox* txtCliente_ = nullptr;
    platform::controls::FormsComboBox* cmb2Estado_ = nullptr;
    platform::controls::BoundLabel* lblCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
};

} // namespace masterdata
