#include "platform/XFocusActivation.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <cstring>

namespace platform {

namespace {

// The X protocol's event codes and focus details (xproto).
constexpr std::uint8_t kFocusIn = 9;
constexpr std::uint8_t kFocusOut = 10;
constexpr std::uint8_t kUnmapNotify = 18;
constexpr std::uint8_t kDetailPointer = 5;
constexpr std::uint8_t kModeGrab = 1;
constexpr std::uint8_t kModeUngrab = 2;

std::uint32_t windowAt(const std::uint8_t* event, std::size_t offset)
{
    std::uint32_t window = 0;
    std::memcpy(&window, event + offset, sizeof window);
    return window;
}

QWindow* shownTopLevel(std::uint32_t xWindow)
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() && window->isVisible() && window->winId() == xWindow)
            return window;
    return nullptr;
}

} // namespace

void XFocusActivation::install()
{
    static XFocusActivation* installed = nullptr;
    if (installed || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    installed = new XFocusActivation;
    installed->setParent(qGuiApp);
    qGuiApp->installNativeEventFilter(installed);
}

XFocusActivation::XFocusActivation()
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &XFocusActivation::mend);
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (!now)
                checkSoon();
        });
}

bool XFocusActivation::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const std::uint8_t*>(message);
    const std::uint8_t detail = event[1];
    const std::uint8_t mode = event[8];
    switch (event[0] & 0x7f) {
    case kFocusIn:
        // Focus events sent only because the pointer is over a window move
        // nothing; nor does a grab's start (a menu open over the window).
        if (detail == kDetailPointer || mode == kModeGrab)
            break;
        xFocus_ = shownTopLevel(windowAt(event, 4)) ? windowAt(event, 4) : 0;
        checkSoon();
        break;
    case kFocusOut:
        if (detail == kDetailPointer || mode == kModeGrab || mode == kModeUngrab)
            break;
        if (windowAt(event, 4) == xFocus_)
            xFocus_ = 0;
        checkSoon();
        break;
    case kUnmapNotify:
        checkSoon();
        break;
    default:
        break;
    }
    return false;
}

void XFocusActivation::checkSoon()
{
    settle_.start();
}

void XFocusActivation::mend()
{
    // A modal window up gets the focus from Qt itself.
    if (!xFocus_ || QGuiApplication::focusWindow() || QGuiApplication::modalWindow())
        return;
    if (QWindow* window = shownTopLevel(xFocus_))
        window->requestActivate();
}

} // namespace platform
