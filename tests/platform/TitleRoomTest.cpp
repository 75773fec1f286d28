// The room a window's title needs: the title's own width in a bold face
// plus the frame's icon and buttons, never more than the screen.

#include "platform/TitleRoom.h"
#include "tests/support/ScopedDesignFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

int boldTitleWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    QFont desktop = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    desktop.setBold(true);
    return std::max(QFontMetrics(font).horizontalAdvance(title), QFontMetrics(desktop).horizontalAdvance(title));
}

TEST(TitleRoom, HoldsTheBoldTitleAndTheFramesButtonsAndNoMoreThanTheScreen)
{
    // The program's font, smaller than the desktop's, does not shrink it.
    const testsupport::ScopedDesignFont programFont;
    QWidget window;
    const int screen = window.screen()->availableGeometry().width();
    for (const QString& title : {QString(), QStringLiteral("Gestión de Facturación"),
                                 QStringLiteral("Gestión de Facturación").repeated(40)}) {
        SCOPED_TRACE(title.size());
        window.setWindowTitle(title);
        const int room = platform::titleRoom(window);
        EXPECT_LE(room, screen);
        // Four buttons as high as the text at least.
        EXPECT_GE(room, std::min(screen, boldTitleWidth(title) + 4 * QFontMetrics(window.font()).height()));
    }
    window.setWindowTitle(QStringLiteral("Gestión"));
    const int shorter = platform::titleRoom(window);
    window.setWindowTitle(QStringLiteral("Gestión de Facturación"));
    EXPECT_GT(platform::titleRoom(window), shorter);
}

} // namespace
