#include "platform/TitleRoom.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

int titleRoom(const QWidget& window)
{
    // The frame draws the title in the desktop's title font, which the
    // program's own font (often smaller) does not change: the wider of the two.
    const QFontMetrics program(bold(QApplication::font("QMdiSubWindowTitleBar")));
    const QFontMetrics desktop(bold(QFontDatabase::systemFont(QFontDatabase::TitleFont)));
    const QFontMetrics& wider =
        desktop.horizontalAdvance(window.windowTitle()) > program.horizontalAdvance(window.windowTitle()) ? desktop
                                                                                                          : program;
    // Framed, the bar is what the frame adds above the window.
    const int framedBar = window.isWindow() ? window.geometry().top() - window.frameGeometry().top() : 0;
    const int bar = std::max(framedBar, wider.height() * 2);
    // The icon and three buttons, and a margin each side of the title; never
    // wider than the screen.
    const int room = wider.horizontalAdvance(window.windowTitle()) + 4 * bar + 4 * wider.averageCharWidth();
    const QScreen* screen = window.screen();
    return screen ? std::min(room, screen->availableGeometry().width()) : room;
}

} // namespace platform
