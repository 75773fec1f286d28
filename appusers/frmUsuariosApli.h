#pragma once
// The record window of one application user (USUS_APLI): name, password and
// group, stepped through with the record navigator. Opened modally by the
// list of users, which sets the public variables first:
//
// - NuevoRegistro: start on a new user (the window adds the row and fills
//   it with ValoresPorDefecto: group "USUARIO" and the control value);
// - VerTodos with UsuarioApli (and OrdenUsuarios, the list's sort): every
//   user in that order, starting on UsuarioApli;
// - none: the first user by name.
// Unloading resets all four.
//
// The user admin (any letter case) keeps its name and group and cannot be
// deleted here; its password can be changed.
//
// Passwords: the password box is never bound and never shows what is
// stored. What is typed is hashed into the row's Clave when the box is left
// and again just before the navigator saves; an empty box keeps the stored
// hash. The box is required for a new user and for one without a hash.

#include "forms/CaretAfterAction.h"
#include "forms/RecordKeptAfterUndo.h"
#include "platform/EscapeOwner.h"
#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class FormsComboBox;
} // namespace platform::controls

namespace regista {
class RegistaReg;
}

namespace app {

class frmUsuariosApli : public QWidget, public platform::FormBase {
    Q_OBJECT
public:
    explicit frmUsuariosApli(QWidget* parent = nullptr);
    ~frmUsuariosApli() override;

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("frmUsuariosApli"); }

    // --- Public variables, set before showing ---------------------------------
    QString UsuarioApli;
    bool NuevoRegistro = false;
    bool VerTodos = false;
    QString OrdenUsuarios;

    // --- Called back by the navigator and on activation -----------------------
    // Re-reads the current row unless it is being edited.
    Q_INVOKABLE void ActualizaForm();
    // Defaults of an added row.
    Q_INVOKABLE void ValoresPorDefecto();
    // False (after its message) when the row must not be saved.
    Q_INVOKABLE bool ValidadoRegistro();
    // Prints the window's image.
    Q_INVOKABLE void ImprimeForm();

    // The close button: unloads when the navigator's GuardarCambios lets it.
    void cmdClose_Click();
    // Undoes the row's changes (the Esc key).
    void deshacerCambios();

    // --- Controls ------------------------------------------------------------------
    platform::controls::BoundTextBox* txtNombre() const { return txtNombre_; }
    platform::controls::BoundTextBox* txtClave() const { return txtClave_; }
    platform::controls::FormsComboBox* cmbGrupo() const { return cmbGrupo_; }
    platform::controls::BoundTextBox* txtCV2() const { return txtCV2_; }
    QCheckBox* chkVerPass() const { return chkVerPass_; }
    regista::RegistaReg* NavegadorReg() const { return nav_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    platform::db::DataControl& datPrimaryRS() { return dat_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void currentRowChanged();
    void verPassChanged();
    void claveTyped();
    void claveLeft();
    // Writes the hash of the typed password into the row when it differs
    // from what was written last; an emptied box puts the stored value back.
    void writeTypedPassword();
    void clearPassword();
    bool hasCurrentRow() const;
    // The box of the user's row (name, password, group) widget is part of,
    // while it takes typing; null for any other widget.
    QWidget* fieldOf(QWidget* widget) const;
    // A new user for the typing into field, as "Nuevo" makes it.
    bool beginUserForTyping(QWidget& field);
    // What the record windows' caret rule needs to know now.
    forms::RecordFieldsNow fieldsNow() const;
    // The caret where target says (CaretAfterAction.h); with no box, the
    // focus on the window itself.
    void putCaret(const forms::CaretTarget& target);

    platform::db::DataControl dat_;
    QLabel* lblNombre_ = nullptr;
    QLabel* lblClave_ = nullptr;
    QLabel* lblGrupo_ = nullptr;
    platform::controls::BoundTextBox* txtNombre_ = nullptr;
    platform::controls::BoundTextBox* txtClave_ = nullptr;
    platform::controls::FormsComboBox* cmbGrupo_ = nullptr;
    platform::controls::BoundTextBox* txtCV2_ = nullptr;
    QCheckBox* chkVerPass_ = nullptr;
    regista::RegistaReg* nav_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    std::unique_ptr<platform::EscapeOwner> escape_; // Escape undoes the row
    std::unique_ptr<forms::RecordKeptAfterUndo> kept_; // a new user undone: typing begins one
    QPointer<QWidget> lastField_;                      // the last box typed in
    // The typed text whose hash the row holds now (empty: none written).
    QString hashedText_;
    bool loaded_ = false;
    bool shown_ = false;
    bool refused_ = false; // not an administrator: unloaded before loading anything
};

} // namespace app
