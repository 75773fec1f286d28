#include "platform/DefaultButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace platform {

namespace {

bool isEnter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

} // namespace

DefaultButton::DefaultButton(QWidget& window, QAbstractButton& button)
    : QObject(&window), window_(window), button_(&button)
{
    qApp->installEventFilter(this);
}

DefaultButton::~DefaultButton()
{
    qApp->removeEventFilter(this);
}

bool DefaultButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isEnter(*static_cast<QKeyEvent*>(event)))
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The window's own widgets: not its drop-down lists, nor other windows.
    if (!widget || widget->window() != window_.window() || !(widget == &window_ || window_.isAncestorOf(widget)))
        return QObject::eventFilter(watched, event);
    // A focused button is the one Enter clicks.
    QAbstractButton* target = qobject_cast<QPushButton*>(widget);
    if (!target)
        target = button_;
    if (!target || !target->isVisible() || !target->isEnabled())
        return QObject::eventFilter(watched, event);
    event->accept();
    target->click();
    return true;
}

} // namespace platform
