#pragma once
// The profiles window: the profiles of one contract (PERFILES), one at a
// time, with the profile's concepto lines below in a grid (name, price and
// line total read from CONCEPTOS) and the profile's total. Only the units
// are edited in the grid; lines are added and edited in the concepto-line
// window ("frmPERFILES_CONCEPTOS"), opened modally over the grid.
//
// CodEmpresa, CodContrato and CodPerfil (properties, set by the opener):
// company and contract both empty mean the working state's; without a
// company and a contract the window says it cannot open. A CodPerfil shows
// only that profile. The lines are reloaded on every move and on every
// activation but the first.

#include "forms/RecordWindow.h"

#include "platform/db/DataControl.h"

#include <QString>

class QGroupBox;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DataGrid;
} // namespace platform::controls

namespace masterdata {

class frmPERFILES : public forms::RecordWindow {
    Q_OBJECT
    Q_PROPERTY(QString CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString CodContrato MEMBER CodContrato)
    Q_PROPERTY(QString CodPerfil MEMBER CodPerfil)
public:
    explicit frmPERFILES(QWidget* parent = nullptr);

    static QString formName() { return QStringLiteral("frmPERFILES"); }

    QString CodEmpresa;
    QString CodContrato;
    QString CodPerfil;

    Q_INVOKABLE bool ValidadoRegistro() override;
    Q_INVOKABLE void ValoresPorDefecto() override;

    // Reloads the lines of the current profile and the total.
    bool FiltraSubforms();
    void ActualizaForm();
    // The sum of the lines' totals into "Total Perfil:"; the first line
    // becomes the current one.
    void TotalPerfil();
    // Opens the concepto-line window on the profile (and on concepto when it
    // is not empty), after the refusals.
    void EditarConceptos(const QString& company, const QString& contract, const QString& profile,
                         const QString& concepto);
    void CmdEditarConceptos_Click();
    void grdDataGridPC_DblClick();

    platform::controls::BoundTextBox* txtCOD_PERFIL() const { return txtCOD_PERFIL_; }
    platform::controls::BoundTextBox* txtNOMBRE_PERFIL() const { return txtNOMBRE_PERFIL_; }
    platform::controls::BoundTextBox* txtIMPTOT() const { return txtIMPTOT_; }
    platform::controls::DataGrid* grdDataGridPC() const { return grdDataGridPC_; }
    platform::db::DataControl& datPerfilesConceptosRS() { return datPerfilesConceptosRS_; }

protected:
    void formLoad() override;
    void clearContext() override;
    void closeFailed(const platform::VbError& error) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildGrid(QWidget* parent);
    void connectGrid();
    // The edit button and the navigator's moves.
    void connectEvents();
    bool refusesWhileProfileChanged();
    QString currentValue(const QString& column) const;

    platform::db::DataControl datPerfilesConceptosRS_;
    platform::controls::BoundTextBox* txtCOD_EMPRESA_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_CTO_ = nullptr;
    platform::controls::BoundTextBox* txtCOD_PERFIL_ = nullptr;
    platform::controls::BoundTextBox* txtNOMBRE_PERFIL_ = nullptr;
    platform::controls::BoundTextBox* txtOBSV_PERFIL_ = nullptr;
    platform::controls::BoundTextBox* txtIMPTOT_ = nullptr;
    QGroupBox* marco_ = nullptr;
    platform::controls::DataGrid* grdDataGridPC_ = nullptr;
    QPushButton* CmdEditarConceptos_ = nullptr;
    bool primeraActivacion_ = false;
};

} // namespace masterdata
