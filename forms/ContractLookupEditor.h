#pragma once
// The editor of a contract's small lookup lists: the user groups, the
// users' leaving reasons and the payers' leaving reasons. One grid editor
// with its settings (window, caption, table, the column fields):
// "Código" (at most 4 characters typed unless set), "Nombre" (20 unless set)
// and "Descripción" (50) when there is one, then the hidden COD_EMPRESA and
// COD_CTO; above the grid the
// locked boxes "Empresa:" and "Nº de Obra:" show the company and contract
// whose rows are kept, and new rows take them.
//
// Context: CodEmpresa and CodContrato, set by the opener before it shows
// the window (the contract window does); both empty take the working
// state's current company and contract. Without a company and contract
// the window tells the user it cannot open and closes. Closing clears both.

#include "forms/GridEditor.h"

#include <QString>

namespace platform::controls {
class BoundTextBox;
}

namespace forms {

struct LookupEditorSettings {
    QString window;
    QString caption;
    QString table;
    QString codeField;
    QString nameField;
    // Empty: no "Descripción" column.
    QString descriptionField;
    // A fixed single border rather than a fixed dialog frame.
    bool singleBorder = false;
    // Who may open it (app::Sesion::AccesoAdministrador checks on loading):
    // anyone, only administrators, or only administrators when no opener
    // gave a company and contract.
    enum class Acceso { Todos, Administrador, AdministradorSinContexto };
    Acceso acceso = Acceso::Todos;
    // Most characters typed, and widths in twips, of "Código" and "Nombre".
    int codeLimit = 4;
    int nameLimit = 20;
    double codeWidth = 750;
    double nameWidth = 2430;
};

class ContractLookupEditor : public forms::GridEditor {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
public:
    ~ContractLookupEditor() override;

    QString CodEmpresa;
    QString CodContrato;

    // Code and name must hold something (blanks count); a new row then
    // gets the company and contract.
    Q_INVOKABLE bool ValidadoRegistro() override;
    // The current row's company and contract from the boxes above the grid.
    Q_INVOKABLE void ValoresPorDefecto() override;

    // The SELECT of the contract's rows.
    QString recordSource() const;

    platform::controls::BoundTextBox* txtCOD_EMPRESA() const { return txtCOD_EMPRESA_; }
    platform::controls::BoundTextBox* txtCOD_CTO() const { return txtCOD_CTO_; }

protected:
    explicit ContractLookupEditor(LookupEditorSettings settings, QWidget* parent = nullptr);

    void formLoad() override;
    void clearContext() override;

private:
    LookupEditorSettings settings_;
    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
};

} // namespace forms
