#pragma once
// The grid navigator RegistaReg2: eight picture buttons (first, previous,
// next, last, add, undo, save, delete) and a position label, 3360 × 405
// twips, beside a data grid whose rows come from a data control. It moves
// through the recordset the host window hands it, keeps the record's
// editing state (RegModif, RegNuevo), adds through the grid's add-new row,
// asks the host window (ValidadoRegistro, HostContract.h) before the grid
// writes a row, and answers grid errors with its own messages. After an
// undo asked from its strip (its button, the menu) or by Escape in the grid,
// the caret is in the grid: after the undo of a row being added, no saved
// cell is chosen; after the undo of a saved row's changes, the cell the
// clerk was typing in stands chosen on its stored value, not in edit. What
// the next key typed does after each action is GridTypingStartsRow.h's.
//
// As in RecordNavigator.h: properties and methods are Qt properties and
// invokable methods in the order of the automation interface ("AllowAñadir"
// is AllowAnadir); events are signals, delivered synchronously, whose
// by-reference arguments (boContinuar, Mostrar, adStatus, fMoreData) are
// read back. Failures go through OnError and the navigator's box only while
// the handlers leave Mostrar True. What it shares with the record navigator
// is NavigatorControl's (NavigatorControl.h).
//
// The grid and data control are the host's: the navigator never owns them.
// Ending it (Terminate, also run by the destructor) releases them and,
// unless CompartidoRs is True, closes its recordset and connection.
// User-interface thread only.

#include "platform/VbError.h"
#include "platform/controls/DataGrid.h"
#include "regista/GridTypingStartsRow.h"
#include "regista/NavigatorControl.h"
#include "regista/NavigatorTypes.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QKeyEvent;

namespace platform::db {
class DataControl;
}

namespace regista {


class RegistaReg2 : public NavigatorControl {
    Q_OBJECT
    Q_PROPERTY(bool RegModif READ RegModif WRITE setRegModif)
    Q_PROPERTY(bool RegNuevo READ RegNuevo WRITE setRegNuevo)
    Q_PROPERTY(bool BoRequeryRs READ BoRequeryRs WRITE setBoRequeryRs)
    Q_PROPERTY(bool BoRsyncRs READ BoRsyncRs WRITE setBoRsyncRs)
    Q_PROPERTY(regista::ConnectionPtr Cn READ Cn WRITE setCn)
    Q_PROPERTY(QString AppOrigen READ AppOrigen WRITE setAppOrigen)
    Q_PROPERTY(bool AllowAnadir READ AllowAnadir WRITE setAllowAnadir)
    Q_PROPERTY(bool AllowDelete READ AllowDelete WRITE setAllowDelete)
    Q_PROPERTY(bool ActualizarEnRegistroNuevo READ ActualizarEnRegistroNuevo WRITE setActualizarEnRegistroNuevo)
    Q_PROPERTY(QObjectList Controls READ Controls)
    Q_PROPERTY(bool Dirty READ Dirty)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption USER true)
    Q_PROPERTY(QString RecordSource READ RecordSource WRITE setRecordSource)
    Q_PROPERTY(regista::BOFActionType BOFAction READ BOFAction WRITE setBOFAction)
    Q_PROPERTY(regista::EOFActionType EOFAction READ EOFAction WRITE setEOFAction)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(regista::RecordsetPtr Recordset READ Recordset WRITE setRecordset)
    Q_PROPERTY(QObject* DataGrid READ DataGridObject WRITE setDataGrid)
    Q_PROPERTY(bool DataGridEnlazado READ DataGridEnlazado WRITE setDataGridEnlazado)
    Q_PROPERTY(bool DataControlADOEnlazado READ DataControlADOEnlazado WRITE setDataControlADOEnlazado)
    Q_PROPERTY(QObject* FrmParent READ FrmParent WRITE setFrmParent)
    Q_PROPERTY(bool FrmParentEnlazado READ FrmParentEnlazado WRITE setFrmParentEnlazado)
    Q_PROPERTY(bool CompartidoRs READ CompartidoRs WRITE setCompartidoRs)
    Q_PROPERTY(regista::TipoForm TipoFormulario READ TipoFormulario WRITE setTipoFormulario)

public:
    // The eight buttons, in tab order.
    static constexpr int kButtonCount = 8;

    explicit RegistaReg2(QWidget* parent = nullptr, Creation creation = Creation::Loaded);
    ~RegistaReg2() override;

    // The members of the automation interface in slot order.
    static QStringList interfaceMembers();

    // --- Automation interface (the shared properties: NavigatorProperties,
    // the shared methods: NavigatorControl) ----------------------------------
    bool BoRequeryRs() const { return boRequeryRs_; }
    void setBoRequeryRs(bool value) { boRequeryRs_ = value; }
    bool BoRsyncRs() const { return boRsyncRs_; }
    void setBoRsyncRs(bool value) { boRsyncRs_ = value; }
    // RegModif from the recordset's edit mode; whether it has pending changes.
    bool Dirty() override;
    // 383 at design time; 13 for an object that is not a data grid.
    platform::controls::DataGrid* DataGrid() const { return grid_; }
    QObject* DataGridObject() const;
    void setDataGrid(QObject* grid);
    // The getters recompute the flags from whether the object is set.
    bool DataGridEnlazado();
    void setDataGridEnlazado(bool linked);
    // 383 at design time. Not owned: the host keeps it alive while set.
    platform::db::DataControl* DataControlADO() const { return dataControl_; }
    void setDataControlADO(platform::db::DataControl* dataControl);
    bool DataControlADOEnlazado();
    void setDataControlADOEnlazado(bool linked);

    // RegModif := BoDeshacer; undo and save enabled with it.
    void Deshacer(bool BoDeshacer = false) override;
    void ControlesNav() override;

    // --- Hosting -----------------------------------------------------------
    void InitProperties() override;
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) override;

    // True only while the undo action cancels pending changes.
    bool undoing() const { return boDeshaciendo_; }

    // The host put the grid back on the row just written, read anew, when
    // the clerk had gone on past it to the add-new row: that saved row is
    // not the clerk's choice, so the next keys begin another row, as after
    // a save.
    void rowWrittenShownAgain() { recordForKeys(GridKeyRule::Action::SavedOrDeleted); }

private:
    void releaseWindows() override;
    void recordsetTaken(const RecordsetPtr& recordset) override;

    // --- Recordset events treated apart ---------------------------------------
    void willChangeRecord(platform::db::EventReasonEnum adReason) override;
    bool recordChanged(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                       platform::db::EventStatusEnum& adStatus) override;
    void recordMoved(platform::db::EventReasonEnum adReason) override;

    // --- Grid events -----------------------------------------------------------
    void gridAfterUpdate();
    void gridBeforeColEdit(int colIndex, int keyAscii, bool& cancel);
    void gridBeforeUpdate(bool& cancel);
    void gridValidate(bool& cancel);
    void gridError(int dataError, int& response);
    void gridKeyPress(int& keyAscii);
    void gridKeyDown(int keyCode);
    void gridRowColChange();
    bool atRecord() const;
    // The focus stands on the strip (itself, its surface or its undo
    // button) or nowhere in the window.
    bool focusOnStrip() const;
    // The focus stands on the strip or on any of its buttons.
    bool focusInStrip() const;
    // After an undo the grid takes the focus, on its current cell, when it
    // is shown and enabled; false when it cannot.
    bool focusGridAfterUndo();

    // What an undo threw away.
    enum class Undone { Nothing, AddedRow, SavedRowChanges };
    // The grid after an undo asked by the clerk (see the top of the file).
    void settleAfterUndo(Undone undone, int column);
    // What the clerk did, for the next key (GridKeyRule).
    void recordForKeys(GridKeyRule::Action action);
    bool cellChosenForKeys() const;
    // The grid as a key typed into it finds it.
    GridKeyRule::Grid gridForKeys() const;
    // The focus moved from old to now (the application's focus change).
    void focusHandedOn(QWidget* old, QWidget* now);
    // Begins it as "Nuevo" does; true when the grid stands on the new row.
    bool startRowForKey();

    // --- Button actions (the first eight only) -------------------------------
    // True when the action ran and succeeded.
    bool runAction(NavButton which, const std::function<bool()>& body);
    bool actionFailed(NavButton which, const platform::VbError& error) override;

    bool offersNewWhileAdding() const override;
    bool actionNew();
    bool actionUndo();
    void undoExit();
    bool actionSave();
    bool actionDel();
    void runButton(NavButton which) override;

    void connectGrid();
    void disconnectGrid();
    platform::controls::DataGrid& grid() const; // 91 when none is set

    bool boRequeryRs_ = false;
    bool boRsyncRs_ = false;
    bool dataGridEnlazado_ = false;
    bool dataControlADOEnlazado_ = false;
    QPointer<platform::controls::DataGrid> grid_;
    QList<QMetaObject::Connection> gridConnections_;
    platform::db::DataControl* dataControl_ = nullptr;
    bool boDeshaciendo_ = false;
    bool inRowColChange_ = false; // the grid's Refresh raises RowColChange again
    // The New action is opening the grid's add-new row: the moves it makes
    // there (last row, first column) do not close that row again.
    bool openingAddRow_ = false;
    // Actions running (an undo inside another action was not asked by the
    // clerk: the grid is left as that action leaves it).
    int actionsRunning_ = 0;
    Undone undone_ = Undone::Nothing;
    int undoneColumn_ = -1;
    // The clerk clicked the tab of the grid's page; the focus has not moved yet.
    bool pageChosen_ = false;
    // The rows the keys' rule last saw shown.
    std::weak_ptr<RecordsetPtr::element_type> keysRecordset_;
    std::unique_ptr<GridTypingStartsRow> typingStartsRow_;
};

} // namespace regista
