#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace platform;

namespace {

bool hourglassOnScreen()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace

TEST(WaitCursor, RestoredWhenAnExceptionLeavesTheScope)
{
    ASSERT_EQ(WaitCursor::mousePointer(), 0);
    try {
        WaitCursor busy;
        EXPECT_EQ(WaitCursor::mousePointer(), 11);
        EXPECT_TRUE(hourglassOnScreen());
        throw std::runtime_error("fallo");
    } catch (const std::runtime_error&) {
        // Thrown only to leave the scope; the cursor is what is checked.
    }
    EXPECT_EQ(WaitCursor::mousePointer(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, NestedGuardsShowOneCursorUntilTheLastEnds)
{
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            EXPECT_EQ(WaitCursor::mousePointer(), 11);
        }
        EXPECT_EQ(WaitCursor::mousePointer(), 11);
        EXPECT_TRUE(hourglassOnScreen());
        outer.restore();
        EXPECT_EQ(WaitCursor::mousePointer(), 0);
        outer.restore(); // a second restore does nothing
    }
    EXPECT_EQ(WaitCursor::mousePointer(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no override cursor left on Qt's stack";
}

TEST(WaitCursor, SuspendLiftsItAndPutsItBack)
{
    WaitCursor busy;
    {
        WaitCursorSuspend modal;
        EXPECT_EQ(WaitCursor::mousePointer(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        {
            WaitCursor workInsideTheModalWindow;
            EXPECT_EQ(WaitCursor::mousePointer(), 11);
        }
        EXPECT_EQ(WaitCursor::mousePointer(), 0);
    }
    EXPECT_EQ(WaitCursor::mousePointer(), 11);
    EXPECT_TRUE(hourglassOnScreen());
}

TEST(WaitCursor, GuardsOutlivingTheirSuspensionAreStillCounted)
{
    auto outer = std::make_unique<WaitCursor>();
    std::unique_ptr<WaitCursor> late;
    {
        WaitCursorSuspend modal;
        late = std::make_unique<WaitCursor>();
        outer.reset(); // ends while suspended
    }
    EXPECT_EQ(WaitCursor::mousePointer(), 11) << "the guard made under the suspension is still alive";
    {
        WaitCursorSuspend another;
        EXPECT_EQ(WaitCursor::mousePointer(), 0);
    }
    late.reset();
    EXPECT_EQ(WaitCursor::mousePointer(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
