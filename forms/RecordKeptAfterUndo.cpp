/*
 * Keeps a saved record from being changed by typing once the undo of an added record has brought
 * it back on screen. The navigator's signals turn keeping on and off: the undo's Before and After
 * signals start it, and moves, search, new, save, delete and add stop it. An application-wide
 * event filter then sees each key, click and input-method event aimed at the window's fields.
 * Typing that enters text begins a new record through beginRecord_ and goes on into it; other keys
 * that would change a value are swallowed.
 */
#include "forms/RecordKeptAfterUndo.h"

#include "forms/TypingStartsRow.h"
#include "platform/IgnoringErrors.h"
#include "platform/controls/KeyGoesOn.h"
#include "platform/db/Recordset.h"
#include "regista/RecordNavigator.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace forms {

namespace db = platform::db;

namespace {

// Walks from widget up through its parents, stopping after the first window, so the line edit
// inside a combo box counts as part of that combo.
template <typename T>
bool partOf(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (qobject_cast<const T*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

// Only reached for keys that do not enter text. Checks run in order: caret, modifier and Escape
// keys are false, as are copy and select-all; among function keys only F4 is true; Up, Down, Page
// and Home/End are true only inside a combo or spin box; Return and Enter are true only in
// multi-line text. An Alt chord is false, and anything left (Backspace, Delete, cut) is true. For
// example, Down in a combo's line edit is true.
bool keyChangesValue(const QWidget& widget, const QKeyEvent& key)
{
    const int k = key.key();
    switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return false;
    default:
        break;
    }
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll))
        return false;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35)
        return k == Qt::Key_F4; // opens a list
    const bool choosesValue = partOf<QComboBox>(widget) || partOf<QAbstractSpinBox>(widget);
    switch (k) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return choosesValue;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return partOf<QPlainTextEdit>(widget) || partOf<QTextEdit>(widget);
    default:
        break;
    }
    // Alt with a letter: a shortcut of the window.
    if (key.modifiers() & Qt::AltModifier)
        return false;
    return true;
}

RecordKeptAfterUndo::RecordKeptAfterUndo(QWidget& window, regista::RecordNavigator& navigator,
                                         std::function<QWidget*(QWidget*)> fieldOf,
                                         std::function<bool(QWidget&)> beginRecord)
    : window_(window), navigator_(navigator), fieldOf_(std::move(fieldOf)), beginRecord_(std::move(beginRecord))
{
    using Nav = regista::RecordNavigator;
    // Records whether the undo throws away an added row, since the edit mode no longer shows this
    // once the undo has run. An error leaves the flag false.
    connect(&navigator, &Nav::ClickUndoBefore, this, [this](bool&) {
        undoingAdd_ = false;
        platform::ignoringErrors(platform::anyError, [&] {
            const auto rs = navigator_.Recordset();
            undoingAdd_ = rs && rs->State() == db::adStateOpen && !rs->isBOF() && !rs->isEOF()
                          && rs->EditMode() == db::adEditAdd;
        });
    });
    // Keeping starts only when an add was undone and a saved row is now shown. Its position is
    // stored for rsMoveComplete to compare with.
    connect(&navigator, &Nav::ClickUndoAfter, this, [this](bool) {
        if (undoingAdd_ && onSavedRecord()) {
            keeping_ = true;
            refused_ = false;
            keptPosition_ = position();
        }
        undoingAdd_ = false;
    });
    // The clerk went to a record, or began one.
    for (auto after : {&Nav::ClickFirstAfter, &Nav::ClickPrevAfter, &Nav::ClickNextAfter, &Nav::ClickLastAfter,
                       &Nav::ClickNewAfter, &Nav::ClickSaveAfter, &Nav::ClickDelAfter}) {
        connect(&navigator, after, this, [this](bool ok) {
            if (ok)
                stop();
        });
    }
    connect(&navigator, &Nav::ClickBusqAfter, this, [this](bool ok) {
        if (ok)
            stop();
    });
    // An AddNew record change means a new record was begun.
    connect(&navigator, &Nav::rsRecordChangeComplete, this,
            [this](db::EventReasonEnum reason, int, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                if (reason == db::adRsnAddNew)
                    stop();
            });
    // Moved to a record otherwise (a list or grid of the window's rows).
    connect(&navigator, &Nav::rsMoveComplete, this,
            [this](db::EventReasonEnum reason, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                switch (reason) {
                case db::adRsnMove:
                case db::adRsnMoveFirst:
                case db::adRsnMoveNext:
                case db::adRsnMovePrevious:
                case db::adRsnMoveLast:
                    // Rows read again and the same one found is no move.
                    if (position() != keptPosition_)
                        stop();
                    break;
                case db::adRsnAddNew:
                case db::adRsnDelete:
                case db::adRsnUpdate: stop(); break;
                default: break;
                }
            });
    // Every widget's events pass through eventFilter while this object lives; the destructor
    // removes the filter.
    qApp->installEventFilter(this);
}

RecordKeptAfterUndo::~RecordKeptAfterUndo()
{
    qApp->removeEventFilter(this);
}

// Saved means the recordset is open, has a current row and is not adding one. Any error counts as
// not saved.
bool RecordKeptAfterUndo::onSavedRecord() const
{
    bool saved = false;
    platform::ignoringErrors(platform::anyError, [&] {
        const auto rs = navigator_.Recordset();
        saved = rs && rs->State() == db::adStateOpen && !rs->isBOF() && !rs->isEOF()
                && rs->EditMode() != db::adEditAdd;
    });
    return saved;
}

int RecordKeptAfterUndo::position() const
{
    int at = -1;
    platform::ignoringErrors(platform::anyError, [&] {
        if (const auto rs = navigator_.Recordset())
            at = rs->AbsolutePosition();
    });
    return at;
}

// The flag alone is not enough: once a new row is being added, keeping reads false.
bool RecordKeptAfterUndo::keeping() const
{
    return keeping_ && onSavedRecord();
}

void RecordKeptAfterUndo::keepShownRecord()
{
    if (!onSavedRecord())
        return;
    keeping_ = true;
    refused_ = false;
    keptPosition_ = position();
}

bool RecordKeptAfterUndo::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Events arriving while beginRecord_ runs pass untouched, so the record it begins is never
    // filtered by this object.
    if (!keeping_ || beginning_
        || (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::InputMethod))
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != &window_ && !window_.isAncestorOf(widget)))
        return QObject::eventFilter(watched, event);
    // A click in the window (a field, a list of its rows), not on the
    // navigator: the clerk chose what to do with the record shown.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Clicks on the navigator do not stop keeping, because its actions report through the
        // signals above. Any click clears refused_, so the next entering key may try beginRecord_
        // again.
        if (widget != &navigator_ && !navigator_.isAncestorOf(widget))
            stop();
        refused_ = false;
        return QObject::eventFilter(watched, event);
    }
    QWidget* field = fieldOf_(widget);
    if (!field)
        return QObject::eventFilter(watched, event);
    // Keeping ends once the navigator is no longer on a saved row.
    if (!onSavedRecord()) {
        stop();
        return QObject::eventFilter(watched, event);
    }
    // Input-method text enters only when it commits something; for other events editsValue
    // decides.
    const bool enters = type == QEvent::InputMethod
                            ? !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()
                            : editsValue(*watched, *event);
    if (!enters)
        return type == QEvent::KeyPress && keyChangesValue(*widget, *static_cast<QKeyEvent*>(event));
    // After a failed begin, entering events are dropped without calling beginRecord_ again.
    if (refused_)
        return true;
    beginning_ = true;
    const bool begun = beginRecord_(*field);
    beginning_ = false;
    if (begun) {
        stop();
        // The record begun put the caret elsewhere (the window held the
        // focus itself): the key goes on there.
        QWidget* now = QApplication::focusWidget();
        // When the window itself held the focus and the new record moved it, the key is sent again
        // to the new focus widget and the original is swallowed.
        if (type == QEvent::KeyPress && widget == &window_ && now && now != widget) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            platform::controls::sendKeyAgain(*now, key, key.text());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    refused_ = true;
    return true;
}

} // namespace forms
