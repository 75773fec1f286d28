#pragma once
// The picker of service users and of payers: the people (USUARIOS or
// PAGADORES) of the contract CodContrato of the company CodEmpresa, by
// surnames and name, narrowed by code (each picker's key: the user code or
// the NIF), surnames, name and, for users, their state. OK hands the
// current row's key to the working state (the configuration says where and
// what OK on an empty list does); Cancel and the frame leave it cleared.
// frmUSUARIOS_CONSULTA and frmPAGADORES_CONSULTA are its two
// configurations.

#include "forms/PickerWindow.h"

#include <QString>
#include <functional>

namespace platform::controls {
class BoundLabel;
class BoundTextBox;
class FormsComboBox;
} // namespace platform::controls

namespace forms {

struct ConsultaPersonasConfig {
    QString name;
    QString caption;
    QString table;     // USUARIOS / PAGADORES
    QString suffix;    // of the surname and name columns: _USU / _PAG
    QString keyField;  // COD_USU / NIF_PAG
    QString keyBox;    // the code filter box's name
    QString keyLabel;  // its label
    int keyLength = 0; // its length
    bool digitsOnly = false;
    QString keyCaption; // the key's grid column
    QString selectedLabel;   // its label's name (bound to keyField)
    QString selectedCaption; // the caption before it
    bool withState = false;  // the state column and filter (users)
    // OK on an empty list: this message (exclamation) and the window stays
    // open; none: it closes handing back nothing.
    QString emptyMessage;
    // Clears the answer (loading) and hands the chosen key back (OK).
    std::function<void()> clearAnswer;
    std::function<void(const QString&)> setAnswer;
};

class ConsultaPersonas : public forms::PickerWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
public:
    // The company and contract whose people are offered; set before loading.
    QString CodEmpresa;
    QString CodContrato;

    // The SELECT of the contract's people.
    QString consulta() const;

    platform::controls::BoundTextBox* keyBox() const { return keyBox_; }
    platform::controls::BoundTextBox* txtApellido1() const { return txtApellido1_; }
    platform::controls::BoundTextBox* txtApellido2() const { return txtApellido2_; }
    platform::controls::BoundTextBox* txtNombre() const { return txtNombre_; }
    // Null for payers.
    platform::controls::FormsComboBox* cmb2Estado() const { return cmb2Estado_; }
    platform::controls::BoundLabel* selectedKey() const { return selected_; }

protected:
    explicit ConsultaPersonas(ConsultaPersonasConfig config, QWidget* parent = nullptr);

    void formLoad() override;
    QString baseFilter() const override;
    bool mayChoose() override;
    void choose() override;
    void clearContext() override;

private:
    ConsultaPersonasConfig config_;
    platform::controls::BoundTextBox* keyBox_ = nullptr;
    platform::controls::BoundTextBox* txtApellido1_ = nullptr;
    platform::controls::BoundTextBox* txtApellido2_ = nullptr;
    platform::controls::BoundTextBox* txtNombre_ = nullptr;
    platform::controls::FormsComboBox* cmb2Estado_ = nullptr;
    platform::controls::BoundLabel* selected_ = nullptr;
};

} // namespace forms
