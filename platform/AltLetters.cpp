#include "platform/AltLetters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

bool isAltLetter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    return held == Qt::AltModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
}

} // namespace

void AltLetters::install()
{
    static QPointer<AltLetters> installed;
    if (installed || !qApp)
        return;
    installed = new AltLetters(qApp);
    qApp->installEventFilter(installed);
}

bool AltLetters::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window()->windowType() == Qt::Popup)
        return QObject::eventFilter(watched, event);
    // Shortcuts and access keys were offered the press before it came here.
    return isAltLetter(*static_cast<QKeyEvent*>(event));
}

} // namespace platform
