#include "platform/TitleRoom.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

int titleRoom(const QWidget& window)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Framed, the bar is what the frame adds above the window.
    const int framedBar = window.isWindow() ? window.geometry().top() - window.frameGeometry().top() : 0;
    const int bar = std::max(framedBar, metrics.height() * 2);
    // The icon and three buttons, and a margin each side of the title; never
    // wider than the screen.
    const int room = metrics.horizontalAdvance(window.windowTitle()) + 4 * bar + 4 * metrics.averageCharWidth();
    const QScreen* screen = window.screen();
    return screen ? std::min(room, screen->availableGeometry().width()) : room;
}

} // namespace platform
