#pragma once
// The grid navigator RegistaReg2: eight picture buttons (first, previous,
// next, last, add, undo, save, delete) and a position label, 3360 × 405
// twips, beside a data grid whose rows come from a data control. It moves
// through the recordset the host window hands it, keeps the record's
// editing state (RegModif, RegNuevo), adds through the grid's add-new row,
// asks the host window (ValidadoRegistro, HostContract.h) before the grid
// writes a row, and answers grid errors with its own messages.
//
// As in RecordNavigator.h: properties and methods are Qt properties and
// invokable methods in the order of the automation interface ("AllowAñadir"
// is AllowAnadir); events are signals, delivered synchronously, whose
// by-reference arguments (boContinuar, Mostrar, adStatus, fMoreData) are
// read back. Failures go through OnError and the navigator's box only while
// the handlers leave Mostrar True.
//
// The grid and data control are the host's: the navigator never owns them.
// Ending it (Terminate, also run by the destructor) releases them and,
// unless CompartidoRs is True, closes its recordset and connection.
// User-interface thread only.

#include "platform/ControlHost.h"
#include "platform/VbError.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/RecordsetEvents.h"
#include "regista/NavigatorProperties.h"
#include "regista/NavigatorTypes.h"
#include "regista/RecordNavigator.h"

#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

namespace platform::db {
class DataControl;
}

namespace regista {

class RegistaReg2 : public QWidget,
                    public platform::DataSourceControl,
                    public platform::db::RecordsetListener,
                    public NavigatorProperties {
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

    // --- Automation interface (the shared properties: NavigatorProperties) ---
    bool BoRequeryRs() const { return boRequeryRs_; }
    void setBoRequeryRs(bool value) { boRequeryRs_ = value; }
    bool BoRsyncRs() const { return boRsyncRs_; }
    void setBoRsyncRs(bool value) { boRsyncRs_ = value; }
    // RegModif from the recordset's edit mode; whether it has pending changes.
    bool Dirty();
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
    Q_INVOKABLE void Deshacer(bool BoDeshacer = false);
    // Asks whether to save pending changes; True when the caller may go on.
    Q_INVOKABLE bool GuardarCambios();
    // Resynchronises the whole recordset; failures go to the caller.
    Q_INVOKABLE void Renovar();
    Q_INVOKABLE void RecordUndo();
    Q_INVOKABLE void RecordSave();
    Q_INVOKABLE void RecordNew();
    // Writes the position label and enables the buttons for the position.
    Q_INVOKABLE void ControlesNav();
    Q_INVOKABLE void SetFocus();

    // --- Hosting -----------------------------------------------------------
    void InitProperties() override;
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) override;
    std::shared_ptr<platform::db::Recordset> GetDataMember(const QString& dataMember) override;
    // Ends the control; later calls do nothing more.
    void Terminate();

    // --- Constituent controls (button, captionLabel, picture: NavigatorProperties)
    // Runs a button's action as a click does (first eight buttons only).
    void clickButton(NavButton which);
    // True only while the undo action cancels pending changes.
    bool undoing() const { return boDeshaciendo_; }

signals:
    void rsEndOfRecordset(bool& fMoreData, platform::db::EventStatusEnum& adStatus,
                          platform::db::Recordset& pRecordset);
    void rsFetchComplete(const platform::VbError* pError, platform::db::EventStatusEnum& adStatus,
                         platform::db::Recordset& pRecordset);
    void rsFetchProgress(long Progress, long MaxProgress, platform::db::EventStatusEnum& adStatus,
                         platform::db::Recordset& pRecordset);
    void rsFieldChangeComplete(int cFields, const std::vector<platform::db::Field>& Fields,
                               const platform::VbError* pError, platform::db::EventStatusEnum& adStatus,
                               platform::db::Recordset& pRecordset);
    void rsMoveComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                        platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset);
    void rsRecordChangeComplete(platform::db::EventReasonEnum adReason, int cRecords,
                                const platform::VbError* pError, platform::db::EventStatusEnum& adStatus,
                                platform::db::Recordset& pRecordset);
    void rsRecordsetChangeComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                                   platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset);
    void rsWillChangeField(int cFields, const std::vector<platform::db::Field>& Fields,
                           platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset);
    void rsWillChangeRecord(platform::db::EventReasonEnum adReason, int cRecords,
                            platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset);
    void rsWillChangeRecordset(platform::db::EventReasonEnum adReason, platform::db::EventStatusEnum& adStatus,
                               platform::db::Recordset& pRecordset);
    void rsWillMove(platform::db::EventReasonEnum adReason, platform::db::EventStatusEnum& adStatus,
                    platform::db::Recordset& pRecordset);

    void ClickFirstBefore(bool& boContinuar);
    void ClickFirstAfter(bool boActionOk);
    void ClickPrevBefore(bool& boContinuar);
    void ClickPrevAfter(bool boActionOk);
    void ClickNextBefore(bool& boContinuar);
    void ClickNextAfter(bool boActionOk);
    void ClickLastBefore(bool& boContinuar);
    void ClickLastAfter(bool boActionOk);
    void ClickNewBefore(bool& boContinuar);
    void ClickNewAfter(bool boActionOk);
    void ClickUndoBefore(bool& boContinuar);
    void ClickUndoAfter(bool boActionOk);
    void ClickSaveBefore(bool& boContinuar);
    void ClickSaveAfter(bool boActionOk);
    void ClickDelBefore(bool& boContinuar);
    void ClickDelAfter(bool boActionOk);

    void OnError(int ErrNumber, const QString& ErrDescription, const QString& ErrSource,
                 const QString& NombreControl, const QString& Procedimiento, bool& Mostrar);
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- Recordset events ------------------------------------------------------
    void EndOfRecordset(bool& fMoreData, platform::db::EventStatusEnum& adStatus,
                        platform::db::Recordset& pRecordset) override;
    void FetchComplete(const platform::VbError* pError, platform::db::EventStatusEnum& adStatus,
                       platform::db::Recordset& pRecordset) override;
    void FetchProgress(long progress, long maxProgress, platform::db::EventStatusEnum& adStatus,
                       platform::db::Recordset& pRecordset) override;
    void FieldChangeComplete(int cFields, const std::vector<platform::db::Field>& fields,
                             const platform::VbError* pError, platform::db::EventStatusEnum& adStatus,
                             platform::db::Recordset& pRecordset) override;
    void MoveComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                      platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void RecordChangeComplete(platform::db::EventReasonEnum adReason, int cRecords, const platform::VbError* pError,
                              platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void RecordsetChangeComplete(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                                 platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void WillChangeField(int cFields, const std::vector<platform::db::Field>& fields,
                         platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void WillChangeRecord(platform::db::EventReasonEnum adReason, int cRecords,
                          platform::db::EventStatusEnum& adStatus, platform::db::Recordset& pRecordset) override;
    void WillChangeRecordset(platform::db::EventReasonEnum adReason, platform::db::EventStatusEnum& adStatus,
                             platform::db::Recordset& pRecordset) override;
    void WillMove(platform::db::EventReasonEnum adReason, platform::db::EventStatusEnum& adStatus,
                  platform::db::Recordset& pRecordset) override;

    // A handler's frame: a failure is reported under procedure and shown as
    // the report box closed by closing.
    void handler(const QString& procedure, const QString& closing, const std::function<void()>& body);
    QString closingOf(const QString& procedure, bool del, bool finalPoint) const;

    // --- Grid events -----------------------------------------------------------
    void gridAfterUpdate();
    void gridBeforeColEdit(int colIndex, int keyAscii, bool& cancel);
    void gridBeforeUpdate(bool& cancel);
    void gridValidate(bool& cancel);
    void gridError(int dataError, int& response);
    void gridKeyPress(int& keyAscii);
    void gridRowColChange();
    bool atRecord() const;

    // --- Button actions ------------------------------------------------------
    void runAction(NavButton which, const std::function<bool()>& body);
    void step(NavButton which, const std::function<void()>& body);
    bool actionFailed(NavButton which, const platform::VbError& error);
    void raiseBefore(NavButton which);
    void raiseAfter(NavButton which, bool ok);

    bool actionMove(NavButton which);
    bool actionNew();
    bool actionUndo();
    void undoExit();
    bool actionSave();
    bool actionDel();
    void runButton(NavButton which);

    bool report(const platform::VbError& error, const QString& procedure);

    void buildStrip();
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
    bool boContinuar_ = true;
    bool mostrar_ = true;
    bool boDeshaciendo_ = false;
    bool inRowColChange_ = false; // the grid's Refresh raises RowColChange again
    bool terminated_ = false;
};

} // namespace regista
