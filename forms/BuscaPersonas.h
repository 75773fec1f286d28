#pragma once
// The search window of the user and payer record windows' navigators: the
// navigator hands it RsBusqueda (the opening window's rows) and
// strFormProcedencia (the opening window's name) and shows it modally. It
// looks for one kind of thing at a time: surnames and name (typed text
// found anywhere in its column, each character as itself), the key (the
// NIF, whole) or, for users, the code (digits only; "Escriba un número
// correcto." for a code too large for a whole number). After a find the
// opening window's navigator forgets the row's changes and the window
// closes; no window is created. frmBUSCAUSUARIO and frmBUSCAPAGADOR are its
// two configurations.

#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "regista/NavigatorTypes.h"

#include <QString>
#include <QWidget>

namespace platform::controls {
class BoundTextBox;
class MaskedEdit;
} // namespace platform::controls

namespace regista {
class RecordNavigator;
}

namespace forms {

// Makes navigator's search button show the search window of that name
// (when this version has it), made when a search starts: the window
// unloads when it closes, and one still loaded goes with the navigator.
void buscaCon(regista::RecordNavigator& navigator, const QString& searchName);

struct BuscaPersonasConfig {
    QString name;
    QString caption;
    QString suffix;   // of the surname and name columns: _USU / _PAG
    QString keyField; // NIF_USU / NIF_PAG
    QString keyFrame; // the key frame's caption
    // The code column (COD_USU) searched by the code box txtCOD_USU; no
    // code box when empty.
    QString codeField;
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
    // Null without a code field.
    platform::controls::BoundTextBox* txtCOD_USU() const { return txtCOD_USU_; }

protected:
    explicit BuscaPersonas(BuscaPersonasConfig config, QWidget* parent = nullptr);

    void closeEvent(QCloseEvent* event) override;

private:
    // The opening window's navigator forgets its row's changes.
    void resetOpenerNavigator();
    // Empties the boxes of the other kinds of search than typed's.
    void clearOtherKinds(QWidget* typed);
    // "COD_USU=" + the code; empty after the message when it is no whole
    // number.
    QString criterioDeCodigo(const QString& code);

    BuscaPersonasConfig config_;
    platform::ErrorContext errorContext_;
    platform::controls::BoundTextBox* txtApellido1_ = nullptr;
    platform::controls::BoundTextBox* txtApellido2_ = nullptr;
    platform::controls::BoundTextBox* txtNOMBRE_ = nullptr;
    platform::controls::MaskedEdit* MkNIF_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_USU_ = nullptr;
    bool clearing_ = false;
};

} // namespace forms
