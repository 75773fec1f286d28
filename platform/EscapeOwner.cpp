#include "platform/EscapeOwner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

EscapeOwner::EscapeOwner(QWidget& window, std::function<void()> action)
    : window_(window), action_(std::move(action))
{
    qApp->installEventFilter(this);
}

EscapeOwner::~EscapeOwner()
{
    qApp->removeEventFilter(this);
}

bool EscapeOwner::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == &window_ || window_.isAncestorOf(widget))) {
            event->accept();
            if (type == QEvent::KeyPress)
                action_();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
