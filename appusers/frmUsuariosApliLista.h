#pragma once
// The list of application users (USUS_APLI): a read-only grid of "Usuario"
// and "Grupo" with New, Edit and Delete buttons that open the record window
// frmUsuariosApli modally. Shown modally from the main window's
// configuration menu for users of the group "ADMIN".
//
// The user admin (any letter case) is never deleted from here: its Delete
// button is disabled, and a deletion that gets that far is refused. The
// list never edits a row itself: the first change of a row is cancelled.
// It re-reads its rows on every activation and after the record window
// returns, staying on the row it was on.

#include "platform/Forms.h"
#include "platform/controls/RecordsetLink.h"
#include "platform/db/DataControl.h"
#include "platform/db/RecordsetEvents.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace platform::controls {
class BoundTextBox;
class DataGrid;
} // namespace platform::controls

namespace app {

class frmUsuariosApliLista : public QWidget, public platform::FormBase, private platform::db::RecordsetListener {
    Q_OBJECT
public:
    explicit frmUsuariosApliLista(QWidget* parent = nullptr);

    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("frmUsuariosApliLista"); }

    // Re-reads the list keeping the current row.
    void ActualizaLista();
    // Opens the record window on the user (every user reachable when
    // verTodos), in the list's sort order; then re-reads the list.
    void EditaUsuario(const QString& usuario, bool verTodos);

    // The buttons.
    void cmdNueva_Click();
    void cmdEditar_Click();
    void cmdEliminar_Click();
    void cmdClose_Click();

    // --- Controls ------------------------------------------------------------------
    platform::controls::DataGrid* grdDataGrid() const { return grid_; }
    platform::controls::BoundTextBox* txtUsuario() const { return txtUsuario_; }
    platform::db::DataControl& datPrimaryRS() { return dat_; }
    // Shows the data control's caption (the position).
    QLabel* datPrimaryRSCaption() const { return position_; }
    QPushButton* cmdNueva() const { return cmdNueva_; }
    QPushButton* cmdEditar() const { return cmdEditar_; }
    QPushButton* cmdEliminar() const { return cmdEliminar_; }
    QPushButton* cmdClose() const { return cmdClose_; }

protected:
    void formLoad() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // platform::db::RecordsetListener
    void MoveComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                      platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void WillChangeRecord(platform::db::EventReasonEnum adReason, int cRecords,
                          platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;

    void currentRowChanged();
    void gridBeforeColEdit(int colIndex, bool& cancel);
    void gridError(int dataError, int& response);
    // The window over which the record window shows.
    QWidget* recordWindowOwner();

    platform::db::DataControl dat_;
    platform::controls::RecordsetLink link_;
    platform::controls::DataGrid* grid_ = nullptr;
    platform::controls::BoundTextBox* txtUsuario_ = nullptr;
    QLabel* position_ = nullptr;
    QPushButton* cmdNueva_ = nullptr;
    QPushButton* cmdEditar_ = nullptr;
    QPushButton* cmdEliminar_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    bool loaded_ = false;
    bool refused_ = false; // not an administrator: unloaded before loading anything
};

} // namespace app
