#include "platform/XFocusActivation.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

using platform::XFocusActivation;

namespace {

// One X event as Qt's X11 platform hands it: code, detail, sequence, the
// window at 4, the mode at 8.
struct XEvent {
    std::array<std::uint8_t, 32> bytes{};

    XEvent(std::uint8_t code, WId window, std::uint8_t detail = 3 /*Nonlinear*/, std::uint8_t mode = 0 /*Normal*/)
    {
        bytes[0] = code;
        bytes[1] = detail;
        const auto id = static_cast<std::uint32_t>(window);
        std::memcpy(bytes.data() + 4, &id, sizeof id);
        bytes[8] = mode;
    }
};

constexpr std::uint8_t kFocusIn = 9;
constexpr std::uint8_t kFocusOut = 10;
constexpr std::uint8_t kSentFocusIn = kFocusIn | 0x80;
constexpr std::uint8_t kDetailPointer = 5;
constexpr std::uint8_t kModeGrab = 1;

bool feed(XFocusActivation& keeper, XEvent event, const QByteArray& type = "xcb_generic_event_t")
{
    return keeper.nativeEventFilter(type, event.bytes.data(), nullptr);
}

std::unique_ptr<QWindow> shownWindow()
{
    auto window = std::make_unique<QWindow>();
    window->resize(200, 100);
    window->show();
    return window;
}

// The application left with no active window, as a lost hand-over leaves it.
bool noActiveWindow()
{
    auto helper = shownWindow();
    helper->requestActivate();
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == helper.get(); }))
        return false;
    helper.reset();
    return QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; });
}

} // namespace

TEST(XFocusActivation, FollowsTheXFocusOnTheApplicationsShownWindows)
{
    XFocusActivation keeper;
    auto window = shownWindow();
    const WId id = window->winId();

    struct Case {
        const char* what;
        XEvent event;
        WId expected;
    };
    const Case cases[] = {
        {"focus in", XEvent(kFocusIn, id), id},
        {"a grab's focus out keeps it", XEvent(kFocusOut, id, 3, kModeGrab), id},
        {"the pointer's focus out keeps it", XEvent(kFocusOut, id, kDetailPointer), id},
        {"focus out", XEvent(kFocusOut, id), 0},
        {"a sent focus in", XEvent(kSentFocusIn, id), id},
        {"focus in on a window not ours", XEvent(kFocusIn, id + 4096), 0},
        {"the pointer's focus in", XEvent(kFocusIn, id, kDetailPointer), 0},
        {"a grab's focus in", XEvent(kFocusIn, id, 3, kModeGrab), 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(feed(keeper, c.event)) << c.what << ": an event is never consumed";
        EXPECT_EQ(keeper.xFocus(), c.expected) << c.what;
    }
    EXPECT_FALSE(feed(keeper, XEvent(kFocusIn, id), "windows_generic_MSG"));
    EXPECT_EQ(keeper.xFocus(), 0u) << "another platform's message is not read";
}

TEST(XFocusActivation, TheWindowWithTheXFocusIsActivatedWhenTheApplicationHasNone)
{
    XFocusActivation keeper;
    auto window = shownWindow();
    ASSERT_TRUE(noActiveWindow());
    feed(keeper, XEvent(kFocusIn, window->winId()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.get(); },
                                XFocusActivation::kSettleMs * 50));
}

TEST(XFocusActivation, AFocusTheApplicationGaveOrAModalWindowIsLeftAlone)
{
    XFocusActivation keeper;
    auto window = shownWindow();
    auto other = shownWindow();
    other->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == other.get(); }));
    feed(keeper, XEvent(kFocusIn, window->winId()));
    keeper.mend();
    QTest::qWait(XFocusActivation::kSettleMs * 3);
    EXPECT_EQ(QGuiApplication::focusWindow(), other.get()) << "another window of ours keeps the focus";

    auto modal = std::make_unique<QWindow>();
    modal->setModality(Qt::ApplicationModal);
    modal->show();
    other.reset();
    ASSERT_TRUE(noActiveWindow());
    ASSERT_EQ(QGuiApplication::modalWindow(), modal.get());
    feed(keeper, XEvent(kFocusIn, window->winId()));
    keeper.mend();
    QTest::qWait(XFocusActivation::kSettleMs * 3);
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr) << "a window blocked by a modal one is not activated";
}
