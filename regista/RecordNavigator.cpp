/*
 * Builds the two navigator configurations and carries out the record navigator's button actions
 * over its recordset. Two static policies, RegistaReg1 and RegistaReg, fix the strip's geometry,
 * the defaults and the error display choices. The constructor lays out the strip from the policy,
 * and every later branch that differs between the two reads policy_. A click goes through
 * runButton to an action method, which runAction wraps: the before-event may cancel, and the body
 * does the recordset work, mostly through step so that a failure reaches actionFailed. Most paths
 * end with raiseAfter, and Deshacer and ControlesNav then recompute RegModif, the position label
 * and the button enabling.
 */
#include "regista/RecordNavigator.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/DataGrid.h"
#include "regista/HostContract.h"

#include <QApplication>
#include <QKeySequence>
#include <QToolButton>

namespace regista {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::MsgBox;
using platform::Variant;
using platform::VbError;

namespace {

// Shown after an undo only when actionUndo sets announce: on RegistaReg1 for an undone addition or
// edit, on RegistaReg only for an undone edit.
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");

// RegistaReg1: the smaller strip, its own Connection property filled from a handed recordset, a
// search gated on both linked flags, a silent cancelled Next and plain error boxes.
NavigatorPolicy makeReg1Policy()
{
    NavigatorPolicy p;
    p.className = QStringLiteral("RegistaReg1");
    p.initialAppOrigen = QStringLiteral("RegistaReg1");
    p.labelName = QStringLiteral("lblCaption");
    p.geometry.width = 5295;
    p.geometry.height = 450;
    p.geometry.pictureHeight = 435;
    p.geometry.buttonSize = 360;
    // One left offset per button in the strip's order; the label sits in the gap between the
    // seventh and eighth buttons, as at labelLeft 2805 between 2400 and 3825.
    p.geometry.buttonLeft = {30, 390, 750, 1110, 1545, 1980, 2400, 3825, 4365, 4785};
    p.geometry.labelLeft = 2805;
    p.geometry.labelTop = 90;
    p.geometry.labelWidth = 945;
    p.linkedFlagsDefault = false;
    p.hasConnection = true;
    p.takesRecordsetConnection = true;
    p.searchChecksLinkedFlags = true;
    p.printCallsHost = false;
    p.undoLikeTwin = false;
    p.undoSaveEnabledWhenEmpty = false;
    p.addRecordHint = QStringLiteral("Pulse sobre el botón \"Añadir registro\" si desea añadir un registro nuevo.");
    p.deleteErrorTitle = QStringLiteral("Error al Eliminar");
    p.nextCancelledSilent = true;
    p.searchErrorFlags = mb::OKOnly;
    p.searchErrorFinalPoint = false;
    p.controlesNavReportsDeletedRow = false;
    p.dirtyErrorAsNumberBox = false;
    p.moveCompleteErrorAsReport = false;
    return p;
}

// RegistaReg: the larger strip, no Connection property, linked flags True by default, printing
// through the host and the undo sequence that undoLikeTwin selects.
NavigatorPolicy makeRegPolicy()
{
    NavigatorPolicy p;
    p.className = QStringLiteral("RegistaReg");
    p.initialAppOrigen = QStringLiteral("Información");
    p.labelName = QStringLiteral("LblCaption");
    p.geometry.width = 6270;
    p.geometry.height = 600;
    p.geometry.pictureHeight = 540;
    p.geometry.buttonSize = 460;
    // Same layout as RegistaReg1's, spaced for 460-wide buttons; labelLeft 3540 falls between 3045
    // and 4590.
    p.geometry.buttonLeft = {30, 510, 990, 1470, 1995, 2520, 3045, 4590, 5160, 5685};
    p.geometry.labelLeft = 3540;
    p.geometry.labelTop = 120;
    p.geometry.labelWidth = 1005;
    p.linkedFlagsDefault = true;
    p.hasConnection = false;
    p.takesRecordsetConnection = false;
    p.searchChecksLinkedFlags = false;
    p.printCallsHost = true;
    p.undoLikeTwin = true;
    p.undoSaveEnabledWhenEmpty = true;
    p.addRecordHint = QStringLiteral("Pulse sobre el botón \"Añadir registro\" si desea añadir un registro nuevo");
    p.deleteErrorTitle = QStringLiteral("Error al Eliminar un registro");
    p.nextCancelledSilent = false;
    // The flags add up: a Critical icon with only an OK button.
    p.searchErrorFlags = mb::Critical + mb::OKOnly;
    p.searchErrorFinalPoint = true;
    p.controlesNavReportsDeletedRow = true;
    p.dirtyErrorAsNumberBox = true;
    p.moveCompleteErrorAsReport = true;
    return p;
}

// Persisted keys (the shared ones are NavigatorProperties').
const QString kAllowBuscar = QStringLiteral("AllowBuscar");
const QString kAllowPrint = QStringLiteral("AllowPrint");
const QString kFrmBusquedaEnlazado = QStringLiteral("FrmBusquedaEnlazado");

} // namespace

const NavigatorPolicy& registaReg1Policy()
{
    // Built once on first call, so the reference each navigator keeps in policy_ stays valid for
    // the rest of the program.
    static const NavigatorPolicy policy = makeReg1Policy();
    return policy;
}

const NavigatorPolicy& registaRegPolicy()
{
    static const NavigatorPolicy policy = makeRegPolicy();
    return policy;
}

// ---------------------------------------------------------------------------
// Creation and ending

RecordNavigator::RecordNavigator(const NavigatorPolicy& policy, QWidget* parent, Creation creation)
    : NavigatorControl({.className = policy.className,
                        .methodBoxSaysDel = false,
                        .connectionBeforeOpen = false,
                        .endKeepsRowsUntilClosed = true},
                       parent, kNavButtonCount, policy.initialAppOrigen, true),
      policy_(policy)
{
    // The strip is built first, because the shortcut and the enabling below act on its buttons.
    buildStrip(policy_.geometry, policy_.labelName);
    // The undo button is the cancel button: Escape clicks it while it is
    // enabled and shown.
    button(NavButton::Undo)->setShortcut(QKeySequence(Qt::Key_Escape));
    // As placed on a layout: the moves, undo and save start disabled.
    for (NavButton which : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last, NavButton::Undo,
                            NavButton::Save})
        enableButton(which, false);
    // A loaded control reads an empty bag, so each value takes the default passed to its
    // ReadProperty call.
    if (creation == Creation::Loaded)
        ReadProperties(platform::PropertyBag());
}

RecordNavigator::~RecordNavigator()
{
    Terminate();
}

void RecordNavigator::releaseWindows()
{
    // The guarded pointer is cleared when ending; it would also null itself if the search window
    // were destroyed first.
    frmBusqueda_ = nullptr;
}

// ---------------------------------------------------------------------------
// Properties

void RecordNavigator::setAllowBuscar(bool allow)
{
    setAllowed(allowBuscar_, NavButton::Busq, allow, kAllowBuscar);
}

void RecordNavigator::setAllowPrint(bool allow)
{
    setAllowed(allowPrint_, NavButton::Print, allow, kAllowPrint);
}

void RecordNavigator::recordsetTaken(const RecordsetPtr& recordset)
{
    // Only a policy with takesRecordsetConnection uses this, and only while Cn is empty, so a
    // connection set explicitly is never replaced. The no-op deleter means that releasing cn_
    // never deletes the recordset's connection.
    if (policy_.takesRecordsetConnection && !cn_ && recordset && recordset->ActiveConnection()) {
        // Not owned: the recordset's connection outlives it (Recordset.h).
        assignConnection(ConnectionPtr(recordset->ActiveConnection(), [](db::Connection*) {}));
    }
}

void RecordNavigator::assignConnection(ConnectionPtr connection)
{
    requireRunTime();
    // Set before the notification, so a container reading Cn in response sees the new value.
    cn_ = std::move(connection);
    PropertyChanged(QStringLiteral("Connection"));
}

void RecordNavigator::setFrmBusqueda(QObject* window)
{
    requireRunTime();
    // A null window clears the linked flag and a valid one sets it, so the flag follows the
    // window.
    frmBusqueda_ = toWindow(window);
    frmBusquedaEnlazado_ = !frmBusqueda_.isNull();
    PropertyChanged(QStringLiteral("FrmBusqueda"));
}

bool RecordNavigator::FrmBusquedaEnlazado()
{
    // The stored flag is overwritten here: after setFrmBusquedaEnlazado(true) with no search
    // window, this reads back False.
    frmBusquedaEnlazado_ = !frmBusqueda_.isNull();
    return frmBusquedaEnlazado_;
}

void RecordNavigator::setFrmBusquedaEnlazado(bool linked)
{
    frmBusquedaEnlazado_ = linked;
    PropertyChanged(kFrmBusquedaEnlazado);
}

void RecordNavigator::setBuscarConCambios(bool allow)
{
    buscarConCambios_ = allow;
    // Same rule as in Deshacer: with a pending change (regModif_ True) and allow False, search is
    // disabled.
    enableButton(NavButton::Busq, !regModif_ || allow);
}

// ---------------------------------------------------------------------------
// Persistence

void RecordNavigator::InitProperties()
{
    // Defaults for a new instance; the linked flags start False for RegistaReg1 and True for
    // RegistaReg.
    initSharedProperties(policy_.className);
    allowBuscar_ = false;
    allowAnadir_ = true;
    allowDelete_ = true;
    allowPrint_ = false;
    actualizarEnRegistroNuevo_ = true;
    setCompartidoRs(false);
    tipoFormulario_ = FrmRegistro;
    frmParentEnlazado_ = policy_.linkedFlagsDefault;
    frmBusquedaEnlazado_ = policy_.linkedFlagsDefault;
}

void RecordNavigator::ReadProperties(const platform::PropertyBag& bag)
{
    using platform::CBool;
    using platform::CLng;
    readSharedProperties(bag, policy_.className);
    allowBuscar_ = CBool(bag.ReadProperty(kAllowBuscar, false));
    allowAnadir_ = CBool(bag.ReadProperty(kAllowAnadir, true));
    allowDelete_ = CBool(bag.ReadProperty(kAllowDelete, true));
    allowPrint_ = CBool(bag.ReadProperty(kAllowPrint, false));
    actualizarEnRegistroNuevo_ = CBool(bag.ReadProperty(kActualizar, true));
    // Visibility follows the values just read: with the defaults, search and print are hidden
    // while add and delete are shown.
    button(NavButton::Busq)->setVisible(allowBuscar_);
    button(NavButton::New)->setVisible(allowAnadir_);
    button(NavButton::Del)->setVisible(allowDelete_);
    button(NavButton::Print)->setVisible(allowPrint_);
    compartidoRs_ = CBool(bag.ReadProperty(kCompartidoRs, 0));
    // Stored as an integer and cast back unchecked.
    tipoFormulario_ = static_cast<TipoForm>(CLng(bag.ReadProperty(kTipoForm, 0)));
    // The persisted Dirty value restores only the undo button's enabled state; regModif_ is left
    // as it is.
    enableButton(NavButton::Undo, CBool(bag.ReadProperty(kDirty, false)));
    frmParentEnlazado_ = CBool(bag.ReadProperty(kFrmParentEnlazado, policy_.linkedFlagsDefault));
    frmBusquedaEnlazado_ = CBool(bag.ReadProperty(kFrmBusquedaEnlazado, policy_.linkedFlagsDefault));
}

void RecordNavigator::WriteProperties(platform::PropertyBag& bag)
{
    // Keys are written in the same order ReadProperties reads them, each with the same default it
    // reads with.
    writeSharedProperties(bag, policy_.className);
    bag.WriteProperty(kAllowBuscar, allowBuscar_, false);
    bag.WriteProperty(kAllowAnadir, allowAnadir_, true);
    bag.WriteProperty(kAllowDelete, allowDelete_, true);
    bag.WriteProperty(kAllowPrint, allowPrint_, false);
    bag.WriteProperty(kActualizar, actualizarEnRegistroNuevo_, true);
    bag.WriteProperty(kCompartidoRs, compartidoRs_, 0);
    bag.WriteProperty(kTipoForm, static_cast<int>(tipoFormulario_), 0);
    // The undo button's enabled state stands for the Dirty flag that ReadProperties restores.
    bag.WriteProperty(kDirty, buttonEnabled(NavButton::Undo), false);
    // The bag keeps no objects: the key is written, a recordset never comes
    // back from a stored layout.
    bag.WriteProperty(kRecordset, Variant(), Variant());
    bag.WriteProperty(kFrmParentEnlazado, frmParentEnlazado_, policy_.linkedFlagsDefault);
    bag.WriteProperty(kFrmBusquedaEnlazado, frmBusquedaEnlazado_, policy_.linkedFlagsDefault);
}

// ---------------------------------------------------------------------------
// Editing state

void RecordNavigator::Deshacer(bool BoDeshacer)
{
    // The only place that sets the four edit-dependent buttons together: undo and save follow
    // RegModif, print opposes it, and search opposes it unless BuscarConCambios allows it.
    regModif_ = BoDeshacer;
    enableButton(NavButton::Undo, regModif_);
    enableButton(NavButton::Save, regModif_);
    enableButton(NavButton::Print, !regModif_);
    enableButton(NavButton::Busq, !regModif_ || buscarConCambios_);
}

bool RecordNavigator::Dirty()
{
    try {
        // No recordset counts as no pending change.
        if (!rs_) {
            Deshacer(false);
            return false;
        }
        const int mode = rs_->EditMode();
        // Adding a new row or editing the current one both count as pending.
        if (mode == db::adEditAdd || mode == db::adEditInProgress) {
            regModif_ = true;
            Deshacer(true);
            return true;
        }
        regModif_ = false;
        Deshacer(false);
        return false;
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        const bool show = report(error, QStringLiteral("Dirty"));
        // A missing current record clears the flag without any box, even when the handlers asked
        // for one; every failure returns False.
        if (error.number() == platform::vberr::NoCurrentRecord) {
            regModif_ = false;
        } else if (show) {
            if (policy_.dirtyErrorAsNumberBox)
                numberBox(error, kLibraryTitle);
            else
                MsgBox(reportText(error, QStringLiteral("Dirty")), mb::Critical, kLibraryTitle);
        }
        return false;
    }
}

void RecordNavigator::ControlesNav()
{
    // A local reference holds the recordset for the whole refresh even if a call below replaces
    // rs_.
    RecordsetPtr rs = rs_;
    if (!rs)
        return;

    // 1. Position text; the only step that reports.
    QString text;
    try {
        const int p = rs->AbsolutePosition();
        // A negative position, such as at BOF or EOF, is shown as "*".
        text = p < 0 ? QStringLiteral("*") : QString::number(p);
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        // A deleted row leaves the label and the buttons untouched; only RegistaReg raises OnError
        // for it, and neither policy shows a box.
        if (error.number() == platform::vberr::ProviderDeletedRow) {
            if (policy_.controlesNavReportsDeletedRow)
                report(error, QStringLiteral("ControlesNav"));
            return;
        }
        if (report(error, QStringLiteral("ControlesNav")))
            MsgBox(reportText(error, QStringLiteral("ControlesNav")), mb::Critical, kLibraryTitle);
        return;
    }

    // From here on failures are passed over.
    auto adding = [&] {
        bool add = false;
        platform::ignoringErrors(platform::anyError,
                                 [&] { add = !rs->isEOF() && !rs->isBOF() && rs->EditMode() == db::adEditAdd; });
        return add;
    };
    auto position = [&] {
        int p = 0;
        platform::ignoringErrors(platform::anyError, [&] { p = rs->AbsolutePosition(); });
        return p;
    };

    // 2., 3. The label.
    if (adding())
        text = QStringLiteral("*");
    // If RecordCount fails, n stays 0 and count stays empty, so the label reads like "3/" and the
    // empty-recordset branch is taken.
    int n = 0;
    QString count;
    platform::ignoringErrors(platform::anyError, [&] {
        n = rs->RecordCount();
        count = QString::number(n);
    });
    label_->setText(text + QLatin1Char('/') + count);

    // 4. Record buttons.
    if (n == 0) {
        enableButton(NavButton::New, allowAnadir_);
        enableButton(NavButton::Del, false);
        if (policy_.undoSaveEnabledWhenEmpty) {
            enableButton(NavButton::Undo, true);
            enableButton(NavButton::Save, true);
        } else {
            enableButton(NavButton::Undo, Dirty());
            enableButton(NavButton::Save, Dirty());
        }
        enableButton(NavButton::Print, false);
        enableButton(NavButton::Busq, false);
    } else if (adding()) {
        // While a row is being added the moves and delete stay off, and the early return skips
        // steps 5 to 7.
        for (NavButton which : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last, NavButton::Del})
            enableButton(which, false);
        enableButton(NavButton::New, offersNewWhileAdding());
        enableButton(NavButton::Undo, true);
        enableButton(NavButton::Save, true);
        enableButton(NavButton::Print, false);
        enableButton(NavButton::Busq, buscarConCambios_);
        return;
    } else {
        // Showing an existing row ends any new-record state.
        regNuevo_ = false;
        enableButton(NavButton::Print, true);
        enableButton(NavButton::Busq, true);
    }

    // 5. Moves, add and delete by count and position.
    const int p = position();
    // enableForCount sets the moves, add and delete from the count and the position read just
    // above.
    enableForCount(n, [p] { return p; });

    // 6. No position known.
    if (position() == db::adPosUnknown) {
        platform::ignoringErrors(platform::anyError, [&] {
            const bool add = rs->EditMode() == db::adEditAdd;
            label_->setText((add ? QStringLiteral("*/") : QStringLiteral("0/")) + QString::number(rs->RecordCount()));
        });
    }

    // 7.
    if (adding())
        enableButton(NavButton::New, offersNewWhileAdding());
}

void RecordNavigator::showMoveError(const VbError& error)
{
    // RegistaReg shows the report text in a critical box; RegistaReg1 keeps the base display.
    if (policy_.moveCompleteErrorAsReport)
        MsgBox(reportText(error, QStringLiteral("rs_MoveComplete")), mb::Critical, kLibraryTitle);
    else
        NavigatorControl::showMoveError(error);
}

// ---------------------------------------------------------------------------
// Button actions

void RecordNavigator::raiseBefore(NavButton which)
{
    // Reset before every before-event, so a handler that leaves it alone lets the action go on;
    // runAction reads it right after.
    boContinuar_ = true;
    switch (which) {
    case NavButton::Busq: emit ClickBusqBefore(boContinuar_); break;
    case NavButton::Print: emit ClickPrintBefore(boContinuar_); break;
    default: NavigatorControl::raiseBefore(which); break;
    }
}

void RecordNavigator::raiseAfter(NavButton which, bool ok)
{
    switch (which) {
    case NavButton::Busq: emit ClickBusqAfter(ok); break;
    case NavButton::Print: emit ClickPrintAfter(ok); break;
    default: NavigatorControl::raiseAfter(which, ok); break;
    }
}

QString RecordNavigator::errorTitleOf(NavButton which) const
{
    switch (which) {
    case NavButton::Undo: return QStringLiteral("Error al Guardar");
    case NavButton::Del: return policy_.deleteErrorTitle;
    default: return NavigatorControl::errorTitleOf(which);
    }
}

void RecordNavigator::runAction(NavButton which, const std::function<void()>& body)
{
    try {
        // The before-event runs through step, so a failing handler is handled like a failing
        // statement. ActionEnded leaves quietly; any other exception goes to actionFailed.
        step(which, [&] { raiseBefore(which); });
        if (!boContinuar_)
            return;
        body();
    } catch (const ActionEnded&) {
    } catch (const std::exception& failure) {
        // Outside the resumable steps there is nothing to go on with.
        actionFailed(which, platform::asVbError(failure));
    }
}

bool RecordNavigator::actionFailed(NavButton which, const VbError& error)
{
    const QString procedure = procedureOf(which);
    const QString title = errorTitleOf(which);
    const std::int32_t n = error.number();
    // report raises OnError and returns whether the handlers left Mostrar True; every box below,
    // except the printer-cancel box, depends on it.
    const bool show = report(error, procedure);

    switch (which) {
    case NavButton::First:
    case NavButton::Prev:
    case NavButton::Last:
    case NavButton::New:
        if (show)
            numberBox(error, title);
        break;
    case NavButton::Next:
        // RegistaReg1 shows no box for a cancelled Next; RegistaReg shows one whenever Mostrar
        // allows.
        if (show && !(policy_.nextCancelledSilent && n == platform::vberr::ProviderCancelled))
            numberBox(error, title);
        break;
    case NavButton::Undo:
        // These three errors end the undo through a clone of the recordset that cancels the
        // pending batch, ignoring failures; returning here skips the after-event raised at the
        // end.
        if (n == platform::vberr::ProviderUnspecified || n == platform::vberr::NoCurrentRecord
            || n == platform::vberr::ProviderCancelled) {
            platform::ignoringErrors(platform::anyError, [&] {
                if (rs_)
                    rs_->Clone(db::adLockUnspecified)->CancelBatch(db::adAffectAll);
            });
            return true;
        }
        if (show)
            numberBox(error, title);
        break;
    // Save failures are left to the shared saveFailed handling.
    case NavButton::Save: return saveFailed(error, show);
    case NavButton::Del:
        // A cancelled delete shows nothing but still falls through to the False after-event.
        if (n == platform::vberr::ProviderCancelled)
            break;
        // The database failure box is tried first, titled with AppOrigen or, when that is empty,
        // with the action's title; the number box appears only if it declines.
        if (show
            && !platform::showDatabaseFailure(error, appOrigen_.isEmpty() ? title : appOrigen_,
                                              QStringLiteral("No se ha eliminado el registro.")))
            numberBox(error, title);
        // After an unspecified provider error the pending update and batch are both cancelled,
        // each ignoring its own failure.
        if (n == platform::vberr::ProviderUnspecified && rs_) {
            platform::ignoringErrors(platform::anyError, [&] { rs_->CancelUpdate(); });
            platform::ignoringErrors(platform::anyError, [&] { rs_->CancelBatch(db::adAffectAll); });
        }
        break;
    case NavButton::Busq:
        if (show)
            MsgBox(reportText(error, procedure, false, policy_.searchErrorFinalPoint), policy_.searchErrorFlags,
                   kLibraryTitle);
        // Search and print raise their after-event here with errors ignored and return early, so
        // the raiseAfter at the end is not reached.
        platform::ignoringErrors(platform::anyError, [&] { raiseAfter(which, false); });
        return false;
    case NavButton::Print:
        // A printer error always shows the cancelled-by-user box, titled with AppOrigen, whatever
        // the handlers left in Mostrar.
        if (n == platform::vberr::PrinterError)
            MsgBox(QStringLiteral("Impresión cancelada por el usuario"), mb::Critical, appOrigen_);
        else if (show)
            MsgBox(reportText(error, procedure), mb::Critical, kLibraryTitle);
        platform::ignoringErrors(platform::anyError, [&] { raiseAfter(which, false); });
        return false;
    }
    // The shared ending for the moves, add, undo and delete.
    raiseAfter(which, false);
    return false;
}

void RecordNavigator::runButton(NavButton which)
{
    // The four moves share one action; the others each have their own.
    switch (which) {
    case NavButton::First:
    case NavButton::Prev:
    case NavButton::Next:
    case NavButton::Last: actionMove(which); break;
    case NavButton::New: actionNew(); break;
    case NavButton::Undo: actionUndo(); break;
    case NavButton::Save: actionSave(); break;
    case NavButton::Del: actionDel(); break;
    case NavButton::Busq: actionBusq(); break;
    case NavButton::Print: actionPrint(); break;
    }
}

void RecordNavigator::actionMove(NavButton which)
{
    // The after-event carries moveRecord's result.
    runAction(which, [this, which] { raiseAfter(which, moveRecord(which)); });
}

void RecordNavigator::actionNew()
{
    runAction(NavButton::New, [this] {
        // A record being added is done: it is saved first.
        if (addingRecord() && !saveRecordBeingAdded()) {
            raiseAfter(NavButton::New, false);
            return;
        }
        // Read after the question: its save or undo may have handed the
        // navigator a new recordset.
        if (rs_ && GuardarCambios() && rs_) {
            // AddNew, then Deshacer(true) marks the change as pending and ControlesNav shows "*".
            // The host fills its default values only once the row exists.
            RecordsetPtr rs = rs_;
            rs->AddNew();
            Deshacer(true);
            ControlesNav();
            if (frmParentEnlazado_ && frmParent_)
                callHostProcedure(frmParent_, QStringLiteral("ValoresPorDefecto"));
            raiseAfter(NavButton::New, true);
        } else {
            raiseAfter(NavButton::New, false);
        }
    });
}

void RecordNavigator::actionUndo()
{
    const NavButton a = NavButton::Undo;
    runAction(a, [this, a] {
        // Each statement runs through step, so a failing one is handed to the undo's failure
        // handling, such as its three tolerated errors.
        auto s = [&](const std::function<void()>& statement) { step(a, statement); };
        // Discards any field leave that leaveTypingForUndo held, before the edit is undone.
        throwHeldEditAway();
        RecordsetPtr rs = rs_;
        if (!rs) {
            s([&] { raiseAfter(a, false); });
            return;
        }
        bool atEnd = false;
        s([&] { atEnd = rs->isEOF() || rs->isBOF(); });
        // At BOF or EOF there is no row to undo: only the add button and the state are reset.
        if (atEnd) {
            s([&] {
                if (allowAnadir_)
                    enableButton(NavButton::New, true);
            });
            s([&] { Deshacer(false); });
            s([&] { raiseAfter(a, false); });
            return;
        }

        bool announce = false;
        bool backOnShownRow = false;
        int mode = db::adEditNone;
        s([&] { mode = rs->EditMode(); });
        if (mode == db::adEditAdd) {
            // A table form also cancels the pending batch before cancelling the update.
            if (tipoFormulario_ == FrmTabla)
                s([&] { rs->CancelBatch(db::adAffectAll); });
            s([&] { rs->CancelUpdate(); });
            // RegistaReg moves to the last record after cancelling an addition, when any record
            // remains.
            if (policy_.undoLikeTwin) {
                s([&] {
                    if (rs->RecordCount() > 0)
                        rs->MoveLast();
                });
            }
            s([&] { rs->CancelBatch(db::adAffectAll); });
            s([&] {
                if (allowAnadir_)
                    enableButton(NavButton::New, true);
            });
            // Only RegistaReg1 announces an undone addition and shows the current row again.
            announce = !policy_.undoLikeTwin;
            backOnShownRow = !policy_.undoLikeTwin;
        } else if (mode == db::adEditInProgress) {
            Variant bookmark;
            // The bookmark brings the recordset back to the edited row after the cancels.
            s([&] { bookmark = rs->Bookmark(); });
            s([&] { rs->CancelUpdate(); });
            s([&] { rs->CancelBatch(db::adAffectAll); });
            s([&] { rs->setBookmark(bookmark); });
            s([&] {
                if (allowAnadir_)
                    enableButton(NavButton::New, true);
            });
            announce = true;
        }

        // RegistaReg refreshes the strip and then clears the state; RegistaReg1 re-reads the state
        // through Dirty and then refreshes.
        if (policy_.undoLikeTwin) {
            s([&] { ControlesNav(); });
            s([&] { Deshacer(false); });
        } else {
            s([&] { Dirty(); });
            s([&] { ControlesNav(); });
        }
        if (backOnShownRow)
            s([&] { rowShownAgain(*rs); });
        if (announce)
            s([&] { MsgBox(kUndone, mb::Information, appOrigen_); });
        s([&] { raiseAfter(a, true); });
    });
}

void RecordNavigator::leaveTypingForUndo()
{
    QToolButton* undo = button(NavButton::Undo);
    QWidget* focused = QApplication::focusWidget();
    QWidget* host = parentWidget();
    // Acts only while undo is usable and the focus is inside the host window, outside the
    // navigator and off its strip.
    if (!undo || !undo->isEnabled() || !undo->isVisible() || standsOnStrip(focused) || !host
        || !host->isAncestorOf(focused) || isAncestorOf(focused))
        return;
    // Walks up from the focused widget to the host; any grid on the way keeps the focus.
    for (QWidget* w = focused; w && w != host; w = w->parentWidget()) {
        if (qobject_cast<platform::controls::DataGrid*>(w))
            return;
    }
    // Moving the focus to the undo button makes the field's leave happen the way a click would.
    undo->setFocus(Qt::OtherFocusReason);
}

void RecordNavigator::actionSave()
{
    const NavButton a = NavButton::Save;
    runAction(a, [this, a] {
        auto s = [&](const std::function<void()>& statement) { step(a, statement); };
        RecordsetPtr rs = rs_;
        // Without a recordset the save ends with no after-event at all.
        if (!rs)
            return;
        bool atEnd = false;
        s([&] { atEnd = rs->isBOF() || rs->isEOF(); });
        if (atEnd) {
            s([&] { MsgBox(policy_.addRecordHint, mb::Information, appOrigen_); });
            s([&] { raiseAfter(a, false); });
            return;
        }
        bool refused = false;
        // A host window whose ValidadoRegistro answers False stops the save with a False
        // after-event.
        if (frmParent_)
            s([&] { refused = !callHostFunction(frmParent_, QStringLiteral("ValidadoRegistro")); });
        if (refused) {
            s([&] { raiseAfter(a, false); });
            return;
        }

        int mode = db::adEditNone;
        s([&] { mode = rs->EditMode(); });
        if (mode == db::adEditAdd) {
            s([&] { rs->Update(); });
            s([&] { rs->UpdateBatch(db::adAffectAll); });
            int count = 0;
            s([&] { count = rs->RecordCount(); });
            // With fewer than two records the recordset is always requeried, as after saving the
            // very first one. Otherwise it is requeried only under ActualizarEnRegistroNuevo,
            // returning to the saved row by bookmark.
            if (count < 2) {
                s([&] { rs->Requery(-1); });
            } else if (actualizarEnRegistroNuevo_) {
                Variant bookmark;
                s([&] { bookmark = rs->Bookmark(); });
                s([&] { rs->Requery(-1); });
                s([&] { rs->setBookmark(bookmark); });
            }
        } else {
            // Status is read only for its failure; the value is thrown away.
            s([&] { (void)rs->Status(); });
            s([&] { rs->Update(); });
            s([&] { rs->UpdateBatch(db::adAffectAll); });
        }

        // Starts True, so if the step never assigns it the save counts as failed.
        bool pending = true;
        s([&] { pending = Dirty(); });
        if (!pending) {
            // The counter shows the saved row before the box tells it is
            // saved, not the "*" of the row being added.
            s([&] { ControlesNav(); });
            // quietSave_ leaves out the saved box only; the refresh and the after-event still run.
            if (!quietSave_)
                s([&] { MsgBox(QStringLiteral("Registro guardado."), mb::Information, appOrigen_); });
            s([&] { Deshacer(false); });
            s([&] { raiseAfter(a, true); });
        } else {
            s([&] { MsgBox(QStringLiteral("Error al guardar el registro."), mb::Critical, appOrigen_); });
            s([&] { Deshacer(true); });
            s([&] { raiseAfter(a, false); });
        }
    });
}

void RecordNavigator::actionDel()
{
    runAction(NavButton::Del, [this] {
        RecordsetPtr rs = rs_;
        if (!rs) {
            enableButton(NavButton::Del, false);
            raiseAfter(NavButton::Del, false);
            return;
        }
        if (MsgBox(QStringLiteral("¿Desea eliminar el registro actual?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, appOrigen_)
            != mb::Yes) {
            raiseAfter(NavButton::Del, false);
            return;
        }
        // The delete is not guarded: if it fails, runAction's catch hands the failure to
        // actionFailed.
        rs->Delete(db::adAffectCurrent);

        // From here a failing statement is passed over.
        int count = 0;
        platform::ignoringErrors(platform::anyError, [&] { count = rs->RecordCount(); });
        // Repositions after the delete: at EOF it goes to the last record, at BOF to the first,
        // otherwise to the previous one, or the first if that move reaches BOF.
        if (count >= 1) {
            bool eof = false;
            bool bof = false;
            platform::ignoringErrors(platform::anyError, [&] { eof = rs->isEOF(); });
            if (!eof)
                platform::ignoringErrors(platform::anyError, [&] { bof = rs->isBOF(); });
            if (eof) {
                platform::ignoringErrors(platform::anyError, [&] { rs->MoveLast(); });
            } else if (bof) {
                platform::ignoringErrors(platform::anyError, [&] { rs->MoveFirst(); });
            } else {
                platform::ignoringErrors(platform::anyError, [&] { rs->MovePrevious(); });
                bool reachedStart = false;
                platform::ignoringErrors(platform::anyError, [&] { reachedStart = rs->isBOF(); });
                if (reachedStart)
                    platform::ignoringErrors(platform::anyError, [&] { rs->MoveFirst(); });
            }
        } else {
            // With no record left the recordset is requeried.
            platform::ignoringErrors(platform::anyError, [&] { rs->Requery(-1); });
        }
        platform::ignoringErrors(platform::anyError, [&] { ControlesNav(); });
        platform::ignoringErrors(platform::anyError, [&] { Deshacer(false); });
        platform::ignoringErrors(platform::anyError,
                                 [&] { MsgBox(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information,
                                              appOrigen_); });
        platform::ignoringErrors(platform::anyError, [&] { raiseAfter(NavButton::Del, true); });
    });
}

void RecordNavigator::actionBusq()
{
    runAction(NavButton::Busq, [this] {
        // RegistaReg ignores the linked flags. RegistaReg1 needs both, and either way a search
        // window and a host window must be set.
        const bool linked = !policy_.searchChecksLinkedFlags || (frmBusquedaEnlazado_ && frmParentEnlazado_);
        if (!(linked && frmBusqueda_ && frmParent_)) {
            platform::ignoringErrors(platform::anyError, [&] { raiseAfter(NavButton::Busq, false); });
            return;
        }
        // With BuscarConCambios, GuardarCambios must answer True before the search opens.
        if (buscarConCambios_ && !GuardarCambios()) {
            raiseAfter(NavButton::Busq, false);
            return;
        }
        QPointer<QWidget> search = frmBusqueda_;
        // The search window gets the recordset and the host window's name; only the second
        // assignment ignores failure.
        setWindowMember(search, QStringLiteral("RsBusqueda"), QVariant::fromValue(rs_));
        platform::ignoringErrors(platform::anyError,
                                 [&] { setWindowMember(search, QStringLiteral("strFormProcedencia"),
                                                       frmParent_->objectName()); });
        // The modal window blocks until it is closed; the state is then cleared and the
        // after-event reports success.
        platform::showModal(*search);
        Deshacer(false);
        raiseAfter(NavButton::Busq, true);
    });
}

void RecordNavigator::actionPrint()
{
    runAction(NavButton::Print, [this] {
        // RegistaReg1's print does no work and raises its after-event with False.
        if (!policy_.printCallsHost) {
            platform::ignoringErrors(platform::anyError, [&] { raiseAfter(NavButton::Print, false); });
            return;
        }
        // RegistaReg calls the host's ImprimeForm only under AllowPrint, then raises the
        // after-event with True in either case.
        if (allowPrint_)
            callHostProcedure(frmParent_, QStringLiteral("ImprimeForm"));
        raiseAfter(NavButton::Print, true);
    });
}

} // namespace regista
