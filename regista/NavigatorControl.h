#pragma once
// What the record navigators (RecordNavigator.h) and the grid navigator
// (RegistaReg2.h) do alike, over their shared properties
// (NavigatorProperties.h): the strip's building, the events of the first
// eight buttons and of the recordset, the error report and its boxes, the
// frame of a button action and its table of procedure names and error
// titles, the methods that only hand on to a button action, and the end of
// the control.
//
// Each navigator supplies what differs: the editing state (Deshacer, Dirty,
// ControlesNav), the button actions and their error handling, and the hooks
// below for the recordset events it treats apart.
// User-interface thread only.

#include "platform/ControlHost.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/VbError.h"
#include "platform/db/RecordsetEvents.h"
#include "regista/NavigatorProperties.h"
#include "regista/NavigatorTypes.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

namespace regista {

// How a navigator starts: as a control loaded from a stored layout that
// holds no values (the persisted defaults, buttons shown or hidden by the
// Allow… flags: what a window made in code wants), or bare, before anything
// is read (a designer then calls InitProperties or ReadProperties).
enum class Creation { Loaded, Bare };

// Geometry of the strip, in twips.
struct StripGeometry {
    int width = 0;
    int height = 0;
    int pictureHeight = 0;
    int buttonTop = 15;
    int buttonSize = 0;
    std::array<int, kNavButtonCount> buttonLeft{};
    int labelLeft = 0;
    int labelTop = 0;
    int labelWidth = 0;
    int labelHeight = 210;
};

// Where the two kinds of navigator part ways in what they share.
struct NavigatorTraits {
    QString className; // NombreControl of OnError, the error boxes' closing
    // GuardarCambios' error box closes "del Control de usuario …." rather
    // than "de Control de usuario …".
    bool methodBoxSaysDel = false;
    // GetDataMember stores its new connection in Cn before opening it (it
    // stays there when the opening fails).
    bool connectionBeforeOpen = false;
    // Ending the control keeps the rows' store alive (a clone) until the
    // connection is closed.
    bool endKeepsRowsUntilClosed = false;
};

class NavigatorControl : public QWidget,
                         public platform::DataSourceControl,
                         public platform::db::RecordsetListener,
                         public NavigatorProperties {
    Q_OBJECT

public:
    ~NavigatorControl() override;

    // focused (a window's focus widget) is the strip itself, its surface or
    // its undo button, or nothing: where an undo asked from the strip (its
    // button, the menu) leaves the focus.
    bool standsOnStrip(const QWidget* focused) const;

    // --- Automation interface (the properties: NavigatorProperties) ---------
    // Re-reads the edit state into RegModif; whether the record has pending
    // changes.
    virtual bool Dirty() = 0;
    // Sets RegModif and enables the buttons that follow it.
    Q_INVOKABLE virtual void Deshacer(bool BoDeshacer = false) = 0;
    // Asks whether to save pending changes (Yes saves, No undoes, Cancel
    // stays); True when the caller may go on.
    Q_INVOKABLE bool GuardarCambios();
    // Resynchronises the whole recordset; failures go to the caller.
    Q_INVOKABLE void Renovar();
    // The undo, save and add button actions, events included. RecordUndo
    // throws away what is being typed unchecked, as the button's click does.
    Q_INVOKABLE void RecordUndo();
    Q_INVOKABLE void RecordSave();
    Q_INVOKABLE void RecordNew();
    // Writes the position label and enables the buttons for the position.
    Q_INVOKABLE virtual void ControlesNav() = 0;
    Q_INVOKABLE void SetFocus();

    // --- Hosting -----------------------------------------------------------
    // Hands the recordset to a bound control, opening its own from
    // ConnectionString and RecordSource when Rs or Cn is empty.
    std::shared_ptr<platform::db::Recordset> GetDataMember(const QString& dataMember) override;
    // Ends the control: stops the recordset events, releases the windows
    // and, unless CompartidoRs is True, closes the recordset and the
    // connection. Later calls do nothing more.
    void Terminate();

    // Runs a button's action as a click does.
    void clickButton(NavButton which);

    // Whether "Nuevo" is offered while a record is being added (see below);
    // on unless turned off. ControlesNav applies it.
    void setOffersNewWhileAdding(bool offers) { newWhileAdding_ = offers; }

    // The error OnError is raised for, while its handlers run: what the
    // event's arguments do not carry (the engine's code, for a database
    // another desk holds or that cannot be written).
    const platform::VbError& reportedError() const { return reportedError_; }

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
    // A click on the control's own surface.
    void Click();

protected:
    NavigatorControl(NavigatorTraits traits, QWidget* parent, int buttonCount, QString appOrigen,
                     bool actualizarEnRegistroNuevo);

    const QString& className() const { return traits_.className; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The picture, its buttons (names, tool tips, pictures, tab order) and
    // the position label named labelName.
    void buildStrip(const StripGeometry& geometry, const QString& labelName);

    // The moves, add and delete for count records, the current one at
    // position (read only for two records or more): none back from the
    // first, none forward from the last.
    void enableForCount(int count, const std::function<int()>& position);

    // Releases the windows the navigator holds besides FrmParent.
    virtual void releaseWindows() {}

    // --- Error report --------------------------------------------------------
    // Mostrar := True, OnError; true when the box is still wanted.
    bool report(const platform::VbError& error, const QString& procedure);
    // "Error " + n + CR + " (" + description + the closing.
    QString reportText(const platform::VbError& error, const QString& procedure, bool del = false,
                       bool finalPoint = false) const;
    // A handler's frame: a failure is reported under procedure and shown in
    // the critical report box closed by closing.
    void handler(const QString& procedure, const QString& closing, const std::function<void()>& body);

    // --- Recordset events treated apart ---------------------------------------
    // WillChangeRecord's work before rsWillChangeRecord: a first change
    // enables undo and save.
    virtual void willChangeRecord(platform::db::EventReasonEnum adReason);
    // RecordChangeComplete's work before rsRecordChangeComplete; false ends
    // the handler without the event.
    virtual bool recordChanged(platform::db::EventReasonEnum adReason, const platform::VbError* pError,
                               platform::db::EventStatusEnum& adStatus);
    // MoveComplete's last step before rsMoveComplete: the editing state
    // for the reason of the move.
    virtual void recordMoved(platform::db::EventReasonEnum adReason);
    // MoveComplete's box for a failure it goes on after.
    virtual void showMoveError(const platform::VbError& error);

    // --- Button actions ------------------------------------------------------
    // Thrown by a step whose failure ended the action (its error handling ran).
    struct ActionEnded {};
    // Runs a button's action.
    virtual void runButton(NavButton which) = 0;
    // The action's error handling; true when the action goes on.
    virtual bool actionFailed(NavButton which, const platform::VbError& error) = 0;
    // One step of an action: a failure goes to the action's error handling,
    // which either goes on with the next step or ends the action.
    void step(NavButton which, const std::function<void()>& body);
    virtual void raiseBefore(NavButton which);
    virtual void raiseAfter(NavButton which, bool ok);
    // The action's procedure name ("cmdFirst_Click") and the title of its
    // number box.
    static QString procedureOf(NavButton which);
    virtual QString errorTitleOf(NavButton which) const;
    // The save action's error handling once reported: a bad bookmark goes
    // on; a multiple-step error ends it without a box; a changed row shows
    // its own box and keeps the changes pending.
    bool saveFailed(const platform::VbError& error, bool show);
    // The work of the four move actions, after asking to save pending
    // changes; true when the navigator moved as asked.
    bool moveRecord(NavButton which);

    // --- A new record while one is being added -------------------------------
    // "Nuevo" clicked while a record is being added means that record is
    // done: it is saved as "Guardar" saves it (the host's check, the save's
    // events, its refusals), without the box that says it was saved, and the
    // new record starts only once it is. While a record is being added
    // "Nuevo" is offered for that when offersNewWhileAdding().
    virtual bool offersNewWhileAdding() const { return allowAnadir_ && newWhileAdding_; }
    // The recordset is on a record being added.
    bool addingRecord() const;
    // Saves the record being added as above; true when nothing is pending
    // any more.
    bool saveRecordBeingAdded();

    // The undo of an addition put the recordset back on the row shown
    // before it, which no move announces: rsMoveComplete is raised for it
    // (reason adRsnUndoAddNew), so that the host's pages and grids follow
    // that row as after a move. Nothing with no row left.
    void rowShownAgain(platform::db::Recordset& rs);

    // The undo runs: the edit held while the focus stood on its button
    // (HeldLeave.h) is thrown away unchecked.
    void throwHeldEditAway();
    // Before an undo asked by code (Escape, the main window's menu): what
    // the navigator's undo throws away is being typed. Nothing here.
    virtual void leaveTypingForUndo() {}

    // The save runs for "Nuevo": it does not say the record was saved.
    bool quietSave_ = false;
    bool newWhileAdding_ = true;

    bool boContinuar_ = true;
    bool mostrar_ = true;
    bool terminated_ = false;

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

    // A recordset event's frame: the box names the handler with "del".
    void forward(const QString& name, const std::function<void()>& body);

    // A press on a button slid off before its release gives the focus back
    // where the press took it from.
    struct PressOrigin;
    class SlideOffWatcher;
    SlideOffWatcher* slideOff_ = nullptr;

    const NavigatorTraits traits_;
    platform::VbError reportedError_{0};

protected:
    // Closings name the procedure "de[l] Control de usuario " + class [+ "."].
    const platform::ErrorContext errorContext_{platform::OwnerKind::UserControl, traits_.className};
};

} // namespace regista
