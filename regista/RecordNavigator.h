#pragma once
// The record navigator: a strip of ten picture buttons (first, previous,
// next, last, add, undo, save, delete, search, print) and a position label
// over a recordset the host window hands it. It keeps the current record's
// editing state (RegModif, RegNuevo), enables its buttons from it, calls its
// host window back by member name (HostContract.h) and hands every event of
// its recordset on to the host.
//
// RegistaReg1 and RegistaReg are this class with their own NavigatorPolicy:
// what differs between the two is held there and nowhere else. What it
// shares with the grid navigator (RegistaReg2.h) is NavigatorControl's.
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

#include "regista/NavigatorControl.h"
#include "regista/NavigatorTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace regista {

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

class RecordNavigator : public NavigatorControl {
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
    // is empty), the methods NavigatorControl's. AllowBuscar and AllowPrint
    // also show or hide their buttons.
    bool AllowBuscar() const { return allowBuscar_; }
    void setAllowBuscar(bool allow);
    bool AllowPrint() const { return allowPrint_; }
    void setAllowPrint(bool allow);
    // Re-reads the edit state into RegModif and the undo, save, search and
    // print buttons; whether the record has pending changes.
    bool Dirty() override;
    // 383 at design time; 13 for an object that is not a window. The getter
    // recomputes the flag from whether the window is set.
    QObject* FrmBusqueda() const { return frmBusqueda_; }
    void setFrmBusqueda(QObject* window);
    bool FrmBusquedaEnlazado();
    void setFrmBusquedaEnlazado(bool linked);
    // Not of the automation interface (False unless a host sets it): the
    // search button stays enabled on a changed or new record, and searching
    // first asks GuardarCambios, going on only when it answers True.
    bool BuscarConCambios() const { return buscarConCambios_; }
    void setBuscarConCambios(bool allow);

    // Sets RegModif and enables undo and save with it, search and print
    // against it.
    void Deshacer(bool BoDeshacer = false) override;
    void ControlesNav() override;

    // --- Hosting -----------------------------------------------------------
    void InitProperties() override;
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) override;

signals:
    void ClickBusqBefore(bool& boContinuar);
    void ClickBusqAfter(bool boActionOk);
    void ClickPrintBefore(bool& boContinuar);
    void ClickPrintAfter(bool boActionOk);

protected:
    RecordNavigator(const NavigatorPolicy& policy, QWidget* parent, Creation creation);

    // Stores the connection and tells the container (RegistaReg1's
    // Connection property); 383 at design time.
    void assignConnection(ConnectionPtr connection);

private:
    void recordsetTaken(const RecordsetPtr& recordset) override;
    void releaseWindows() override;
    void showMoveError(const platform::VbError& error) override;

    // --- Button actions ------------------------------------------------------
    void runAction(NavButton which, const std::function<void()>& body);
    bool actionFailed(NavButton which, const platform::VbError& error) override;
    void raiseBefore(NavButton which) override;
    void raiseAfter(NavButton which, bool ok) override;
    QString errorTitleOf(NavButton which) const override;

    void actionMove(NavButton which);
    void actionNew();
    void actionUndo();
    // Asked by code while a field of the host is being typed in: the field
    // is left for the undo button as a click leaves it, so its leave is
    // held and thrown away with the edit, never checked. A grid's cell
    // keeps its own undo.
    void leaveTypingForUndo() override;
    void actionSave();
    void actionDel();
    void actionBusq();
    void actionPrint();
    void runButton(NavButton which) override;

    const NavigatorPolicy& policy_;

    bool allowBuscar_ = false;
    bool allowPrint_ = false;
    QPointer<QWidget> frmBusqueda_;
    bool frmBusquedaEnlazado_ = false;
    bool buscarConCambios_ = false;
};

} // namespace regista
