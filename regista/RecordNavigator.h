#pragma once
// The record navigator: a strip of ten picture buttons (first, previous,
// next, last, add, undo, save, delete, search, print) and a position label
// over a recordset the host window hands it. It keeps the current record's
// editing state (RegModif, RegNuevo), enables its buttons from it, calls its
// host window back by member name (HostContract.h) and hands every event of
// its recordset on to the host.
//
// RegistaReg1 and RegistaReg are this class with their own NavigatorPolicy:
// what differs between the two is held there and nowhere else.
//
// Properties and methods are Qt properties and invokable methods in the
// order of the automation interface, so the property pages and the search
// windows reach them by name (HostContract.h: getMember, setMember,
// invokeMember; "AllowAñadir" is the property AllowAnadir).
//
// Events are signals. Connect them directly (the default within one
// thread): they are delivered synchronously, and the handlers may change the
// arguments passed by reference (boContinuar, Mostrar, adStatus, fMoreData),
// which the navigator reads back.
//
// Button actions: each raises its before-event with boContinuar (False
// cancels it, and no after-event follows), then does its work and raises its
// after-event once with the outcome. A failure is reported through OnError
// (number, description, source, class name, procedure, Mostrar) and shown in
// the navigator's own box only when the handlers left Mostrar True; the
// action then raises its after-event with False.
//
// Information and question boxes are titled with AppOrigen, error boxes
// with the library's title "Regista" (unless an action says otherwise).
//
// Lifetime: the navigator keeps its recordset (and a connection it opened
// itself) alive. Ending it (Terminate, also run by the destructor) stops
// its recordset events, releases the windows and, unless CompartidoRs is
// True, closes the recordset and the connection it holds. RegistaReg1 holds
// the connection of a recordset handed to it without owning that object:
// that connection must outlive the navigator, or CompartidoRs be True.
// User-interface thread only.

#include "platform/ControlHost.h"
#include "platform/VbError.h"
#include "platform/db/RecordsetEvents.h"
#include "regista/NavigatorProperties.h"
#include "regista/NavigatorTypes.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>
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

// Everything in which RegistaReg differs from RegistaReg1.
struct NavigatorPolicy {
    QString className;        // NombreControl of OnError, the boxes' texts
    QString initialAppOrigen; // AppOrigen before the persisted values
    QString labelName;        // object name of the position label
    StripGeometry geometry;

    bool linkedFlagsDefault = false;      // FrmParentEnlazado, FrmBusquedaEnlazado
    bool hasConnection = true;            // a Connection property
    bool takesRecordsetConnection = true; // Recordset set fills an empty Cn
    bool searchChecksLinkedFlags = true;  // search needs both …Enlazado flags
    bool printCallsHost = false;          // print calls ImprimeForm when AllowPrint
    // Undo: after undoing an addition move to the last record, announce only
    // undone edits, and refresh the buttons before resetting the state.
    bool undoLikeTwin = false;
    bool undoSaveEnabledWhenEmpty = false; // ControlesNav with no record

    QString addRecordHint;                 // save at BOF/EOF
    QString deleteErrorTitle;
    bool nextCancelledSilent = true;       // next: &H80040E4E without a box
    int searchErrorFlags = 0;              // icon of the search action's error box
    bool searchErrorFinalPoint = false;
    bool controlesNavReportsDeletedRow = false;
    bool dirtyErrorAsNumberBox = false;
    bool moveCompleteErrorAsReport = false;
};

const NavigatorPolicy& registaReg1Policy();
const NavigatorPolicy& registaRegPolicy();

class RecordNavigator : public QWidget,
                        public platform::DataSourceControl,
                        public platform::db::RecordsetListener,
                        public NavigatorProperties {
    Q_OBJECT
    Q_PROPERTY(bool RegModif READ RegModif WRITE setRegModif)
    Q_PROPERTY(bool RegNuevo READ RegNuevo WRITE setRegNuevo)
    Q_PROPERTY(regista::ConnectionPtr Cn READ Cn WRITE setCn)
    Q_PROPERTY(QString AppOrigen READ AppOrigen WRITE setAppOrigen)
    Q_PROPERTY(bool AllowBuscar READ AllowBuscar WRITE setAllowBuscar)
    Q_PROPERTY(bool AllowAnadir READ AllowAnadir WRITE setAllowAnadir)
    Q_PROPERTY(bool AllowDelete READ AllowDelete WRITE setAllowDelete)
    Q_PROPERTY(bool AllowPrint READ AllowPrint WRITE setAllowPrint)
    Q_PROPERTY(bool ActualizarEnRegistroNuevo READ ActualizarEnRegistroNuevo WRITE setActualizarEnRegistroNuevo)
    Q_PROPERTY(QObjectList Controls READ Controls)
    Q_PROPERTY(bool Dirty READ Dirty)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption USER true)
    Q_PROPERTY(QString RecordSource READ RecordSource WRITE setRecordSource)
    Q_PROPERTY(regista::BOFActionType BOFAction READ BOFAction WRITE setBOFAction)
    Q_PROPERTY(regista::EOFActionType EOFAction READ EOFAction WRITE setEOFAction)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(regista::RecordsetPtr Recordset READ Recordset WRITE setRecordset)
    Q_PROPERTY(bool CompartidoRs READ CompartidoRs WRITE setCompartidoRs)
    Q_PROPERTY(regista::TipoForm TipoFormulario READ TipoFormulario WRITE setTipoFormulario)
    Q_PROPERTY(QObject* FrmParent READ FrmParent WRITE setFrmParent)
    Q_PROPERTY(bool FrmParentEnlazado READ FrmParentEnlazado WRITE setFrmParentEnlazado)
    Q_PROPERTY(QObject* FrmBusqueda READ FrmBusqueda WRITE setFrmBusqueda)
    Q_PROPERTY(bool FrmBusquedaEnlazado READ FrmBusquedaEnlazado WRITE setFrmBusquedaEnlazado)

public:
    ~RecordNavigator() override;

    const NavigatorPolicy& policy() const { return policy_; }

    // --- Automation interface ----------------------------------------------
    // The properties both navigators have are NavigatorProperties' (here
    // setRecordset also gives RegistaReg1 the recordset's connection when Cn
    // is empty). AllowBuscar and AllowPrint also show or hide their buttons.
    bool AllowBuscar() const { return allowBuscar_; }
    void setAllowBuscar(bool allow);
    bool AllowPrint() const { return allowPrint_; }
    void setAllowPrint(bool allow);
    // Re-reads the edit state into RegModif and the undo, save, search and
    // print buttons; whether the record has pending changes.
    bool Dirty();
    // 383 at design time; 13 for an object that is not a window. The getter
    // recomputes the flag from whether the window is set.
    QObject* FrmBusqueda() const { return frmBusqueda_; }
    void setFrmBusqueda(QObject* window);
    bool FrmBusquedaEnlazado();
    void setFrmBusquedaEnlazado(bool linked);

    // Sets RegModif and enables undo and save with it, search and print
    // against it.
    Q_INVOKABLE void Deshacer(bool BoDeshacer = false);
    // Asks whether to save pending changes (Yes saves, No undoes, Cancel
    // stays); True when the caller may go on.
    Q_INVOKABLE bool GuardarCambios();
    // Resynchronises the whole recordset; failures go to the caller.
    Q_INVOKABLE void Renovar();
    // The undo, save and add button actions, events included.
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
    // Hands the recordset to a bound control, opening its own from
    // ConnectionString and RecordSource when Rs or Cn is empty.
    std::shared_ptr<platform::db::Recordset> GetDataMember(const QString& dataMember) override;
    // Ends the control (see the header note); later calls do nothing more.
    void Terminate();

    // --- Constituent controls (button, captionLabel, picture: NavigatorProperties)
    // Runs a button's action as a click does.
    void clickButton(NavButton which);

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
    void ClickBusqBefore(bool& boContinuar);
    void ClickBusqAfter(bool boActionOk);
    void ClickPrintBefore(bool& boContinuar);
    void ClickPrintAfter(bool boActionOk);

    void OnError(int ErrNumber, const QString& ErrDescription, const QString& ErrSource,
                 const QString& NombreControl, const QString& Procedimiento, bool& Mostrar);
    // A click on the control's own surface.
    void Click();

protected:
    RecordNavigator(const NavigatorPolicy& policy, QWidget* parent, Creation creation);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Stores the connection and tells the container (RegistaReg1's
    // Connection property); 383 at design time.
    void assignConnection(ConnectionPtr connection);

private:
    void recordsetTaken(const RecordsetPtr& recordset) override;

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

    // A recordset-event handler's frame: failures reported under procedure,
    // the box naming boxName.
    void eventHandler(const QString& procedure, const QString& boxName, bool boxSaysDel,
                      const std::function<void()>& body);
    bool moveCompleteFailed(const platform::VbError& error);

    // --- Button actions ------------------------------------------------------
    enum class Action { First, Prev, Next, Last, New, Undo, Save, Del, Busq, Print };
    void runAction(Action action, const std::function<void()>& body);
    // One step of an action: a failure goes to the action's error handling,
    // which either goes on with the next step or ends the action.
    void step(Action action, const std::function<void()>& body);
    // The action's error handling; true when the action goes on.
    bool actionFailed(Action action, const platform::VbError& error);
    void raiseBefore(Action action);
    void raiseAfter(Action action, bool ok);

    void actionFirst();
    void actionPrev();
    void actionNext();
    void actionLast();
    void actionNew();
    void actionUndo();
    void actionSave();
    void actionDel();
    void actionBusq();
    void actionPrint();
    void runButton(NavButton which);

    // --- Error report ----------------------------------------------------------
    // Mostrar := True, OnError; true when the box is still wanted.
    bool report(const platform::VbError& error, const QString& procedure);
    // "Error " + n + CR + " (" + description + ") en procedimiento " + name +
    // " de[l] Control de usuario " + class.
    QString reportText(const platform::VbError& error, const QString& procedure, bool del = false) const;

    void buildStrip();

    const NavigatorPolicy& policy_;

    bool allowBuscar_ = false;
    bool allowPrint_ = false;
    QPointer<QWidget> frmBusqueda_;
    bool frmBusquedaEnlazado_ = false;
    bool boContinuar_ = true;
    bool mostrar_ = true;
    bool terminated_ = false;
};

} // namespace regista
