#include "platform/controls/KeyGoesOn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform::controls {

QWidget* focusOutside(const QWidget& control)
{
    QWidget* now = QApplication::focusWidget();
    return now && now != &control && !control.isAncestorOf(now) ? now : nullptr;
}

void sendKeyAgain(QWidget& to, const QKeyEvent& key, const QString& text)
{
    QKeyEvent again(key.type(), key.key(), key.modifiers(), text, key.isAutoRepeat(),
                    static_cast<ushort>(key.count()));
    QApplication::sendEvent(&to, &again);
}

} // namespace platform::controls
