#include "platform/controls/ControlEvents.h"

#include "platform/controls/HeldLeave.h"
#include "platform/controls/KeyAscii.h"
#include "platform/controls/RefusedLeave.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace platform::controls {

namespace {

const char* const kDiscardsEdits = "discardsEdits";

int qtKeyFor(QChar c)
{
    const ushort u = c.toUpper().unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ')
        return u;
    return Qt::Key_unknown;
}

} // namespace

void setDiscardsEdits(QWidget& control)
{
    control.setProperty(kDiscardsEdits, true);
}

bool discardsEdits(const QWidget* widget)
{
    return widget && widget->property(kDiscardsEdits).toBool();
}

ControlEvents::ControlEvents(QWidget* control) : QObject(control), control_(control) {}

void ControlEvents::watch(QWidget* widget)
{
    if (!widget)
        return;
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
}

bool ControlEvents::inside(const QWidget* widget) const
{
    // Across window boundaries too: a combo's drop-down list is a window of
    // its own whose parent is the combo.
    for (const QWidget* part = widget; part; part = part->parentWidget())
        if (part == control_)
            return true;
    return false;
}

bool ControlEvents::validateNow()
{
    bool cancel = false;
    if (validate_)
        validate_(cancel);
    return !cancel;
}

void ControlEvents::leaveFor(QWidget* next)
{
    if (!focused_ || inside(next))
        return;
    // Not left yet: the leave waits for where the focus goes from there.
    if (discardsEdits(next)) {
        QPointer<ControlEvents> self(this);
        holdLeave(
            *control_, *next,
            [self](Qt::FocusReason) {
                if (self)
                    self->leaveFor(QApplication::focusWidget());
            },
            [self] {
                if (self)
                    self->focused_ = false;
            });
        return;
    }
    focused_ = false;
    if (next && validate_) {
        bool cancel = false;
        {
            // A leave refused here is refused once: the button pressed takes
            // no action on that press.
            const LeaveUnderWay leave(*control_, next);
            validate_(cancel);
            if (cancel)
                refuseLeave(*control_);
        }
        if (cancel) {
            refocusing_ = true;
            QPointer<QWidget> control(control_);
            QTimer::singleShot(0, control_, [control] {
                if (control)
                    control->setFocus(Qt::OtherFocusReason);
            });
            return;
        }
    }
    if (lostFocus_) {
        const LeaveUnderWay leave(*control_, next);
        lostFocus_();
    }
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (replaying_ || !keyPress_)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        const int typed = keyAsciiOf(*key);
        if (typed == 0)
            break;
        int keyAscii = typed;
        keyPress_(keyAscii);
        if (keyAscii == typed)
            break;
        if (keyAscii <= 0)
            return true;
        const QChar replacement(static_cast<char16_t>(keyAscii));
        QKeyEvent changed(QEvent::KeyPress, qtKeyFor(replacement), key->modifiers() & ~Qt::ShiftModifier,
                          QString(replacement));
        replaying_ = true;
        QCoreApplication::sendEvent(watched, &changed);
        replaying_ = false;
        return true;
    }
    case QEvent::FocusIn:
        if (!focused_) {
            focused_ = true;
            if (refocusing_)
                refocusing_ = false;
            else if (gotFocus_)
                gotFocus_();
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        leaveFor(QApplication::focusWidget());
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::controls
