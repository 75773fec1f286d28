// Keeping a window's right edge inside its area; a placement by the frame
// waits for the window to be shown before it takes the frame for known.

#include "platform/WindowFrame.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(WindowFrame, LeftKeepingInsideMovesAWindowBackInsideItsAreasRightEdge)
{
    QWidget area;
    area.resize(1000, 600);
    struct Case {
        int width;
        int asked;
        int left;
    };
    const Case cases[] = {
        {300, 100, 100},  // fits where asked
        {300, 700, 700},  // right edge exactly on the area's
        {300, 800, 700},  // pushed back as far as it fits
        {1200, 300, 0},   // wider than the area: at its left
        {300, -50, 0},    // never left of the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        QWidget window(&area);
        window.resize(c.width, 200);
        EXPECT_EQ(platform::leftKeepingInside(window, c.asked), c.left);
    }
}

// A window manager may still be reparenting a window it has not shown yet:
// a frame read then may be a passing one, so the placement goes on until the
// window is shown, and then comes out exact.
TEST(WindowFrame, APlacementWaitsForTheWindowToBeShownBeforeItTakesTheFrameForKnown)
{
    QWidget window;
    platform::moveFrame(window, QPoint(120, 80));
    platform::resizeFrame(window, 300, 200);
    window.show();
    ASSERT_FALSE(window.windowHandle()->isExposed());
    ASSERT_FALSE(window.windowHandle()->frameMargins().isNull()) << "the platform declares a frame at once";
    EXPECT_TRUE(platform::framePlacementPending(window));
    EXPECT_EQ(platform::frameCornerOf(window), QPoint(120, 80));
    EXPECT_EQ(platform::outerSizeOf(window), QSize(300, 200));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform::framePlacementPending(window); }));
    EXPECT_TRUE(window.windowHandle()->isExposed());
    EXPECT_EQ(window.geometry().marginsAdded(window.windowHandle()->frameMargins()), QRect(120, 80, 300, 200));
    EXPECT_EQ(platform::frameCornerOf(window), QPoint(120, 80));
    EXPECT_EQ(platform::outerSizeOf(window), QSize(300, 200));
}

} // namespace
