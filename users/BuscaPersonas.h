#pragma once
// The search window of the user and payer record windows' navigators: the
// navigator hands it RsBusqueda (the opening window's rows) and
// strFormProcedencia (the opening window's name) and shows it modally. It
// looks for one kind of thing at a time: surnames and name (typed text
// found anywhere in its column, each character as itself) or the key
// (the payer's NIF, whole). After a find the opening window's navigator
// forgets the row's changes and the window closes; no window is created.
// frmBUSCAPAGADOR is its payer configuration.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "regista/NavigatorTypes.h"

#include <QString>
#include <QWidget>

namespace platform::controls {
class BoundTextBox;
class MaskedEdit;
} // namespace platform::controls

namespace users {

struct BuscaPersonasConfig {
    QString name;
    QString caption;
    QString suffix;   // of the surname and name columns: _USU / _PAG
    QString keyField; // NIF_PAG
    QString keyFrame; // the key frame's caption
};

class BuscaPersonas : public QWidget, public platform::FormBase {
    Q_OBJECT
    Q_PROPERTY(regista::RecordsetPtr RsBusqueda MEMBER RsBusqueda)
    Q_PROPERTY(QString strFormProcedencia MEMBER strFormProcedencia)
public:
    regista::RecordsetPtr RsBusqueda;
    QString strFormProcedencia;

    // The criterion of the boxes; empty when nothing is typed or the key is
    // refused (its message shown).
    QString criterio();
    void CmdBusq_Click();

    platform::controls::BoundTextBox* txtApellido1() const { return txtApellido1_; }
    platform::controls::BoundTextBox* txtApellido2() const { return txtApellido2_; }
    platform::controls::BoundTextBox* txtNOMBRE() const { return txtNOMBRE_; }
    platform::controls::MaskedEdit* MkNIF() const { return MkNIF_; }

protected:
    explicit BuscaPersonas(BuscaPersonasConfig config, QWidget* parent = nullptr);

    void closeEvent(QCloseEvent* event) override;

private:
    // The opening window's navigator forgets its row's changes.
    void resetOpenerNavigator();

    BuscaPersonasConfig config_;
    platform::ErrorContext errorContext_;
    platform::controls::BoundTextBox* txtApellido1_ = nullptr;
    platform::controls::BoundTextBox* txtApellido2_ = nullptr;
    platform::controls::BoundTextBox* txtNOMBRE_ = nullptr;
    platform::controls::MaskedEdit* MkNIF_ = nullptr;
    bool clearing_ = false;
};

} // namespace users
