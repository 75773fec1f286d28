// Keeping a window's right edge inside its area.

#include "platform/WindowFrame.h"

#include <QWidget>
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

} // namespace
