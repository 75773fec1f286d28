#include "platform/EscapeOwner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

namespace {

bool inPopup(const QWidget& widget)
{
    return widget.window()->windowType() == Qt::Popup;
}

} // namespace

EscapeOwner::EscapeOwner(QWidget& window, std::function<void()> action)
    : window_(window), action_(std::move(action))
{
    qApp->installEventFilter(this);
}

EscapeOwner::~EscapeOwner()
{
    qApp->removeEventFilter(this);
}

bool EscapeOwner::inWindow(const QWidget& widget) const
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (w == &window_)
            return true;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    return false;
}

bool EscapeOwner::claimedBy(QWidget& widget)
{
    QKeyEvent ask(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    ask.ignore();
    asking_ = true;
    QApplication::sendEvent(&widget, &ask);
    asking_ = false;
    return ask.isAccepted();
}

bool EscapeOwner::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (asking_ || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !widget || !inWindow(*widget))
        return QObject::eventFilter(watched, event);
    // No shortcut takes it either way.
    event->accept();
    if (inPopup(*widget) || claimedBy(*widget))
        return type == QEvent::ShortcutOverride;
    if (type == QEvent::KeyPress)
        action_();
    return true;
}

} // namespace platform
