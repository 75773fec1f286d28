#pragma once
// Keeps the application's active window in step with the X server's input
// focus.
//
// Under X11 Qt passes a focus-in on a window blocked by a modal window on to
// that modal window. When the modal window is closing meanwhile (a box
// answered, a window of choices left, a progress window done) the pass is
// lost: the X focus stays on the window below, which gets no other focus-in,
// and the application has no active window, so keys go nowhere until the
// user clicks another program and back.
// - install() watches the X focus on the application's top-level windows
//   (once per application; nothing on other platforms).
// - When, a moment after a focus change or a window of ours going, the X
//   focus is on one of our shown top-level windows, no modal window is up
//   and the application has no active window, that window is activated
//   again. A focus Qt gave elsewhere (a menu, another window of ours) is
//   never taken; the X focus on another program is never taken either.
// User-interface thread only.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <cstdint>

namespace platform {

class XFocusActivation final : public QObject, public QAbstractNativeEventFilter {
public:
    static void install();

    // How long the changes under way are given before the focus is checked.
    static constexpr int kSettleMs = 100;

    XFocusActivation();

    // Reads the X events that move the focus or take a window away (the
    // X protocol's layout, as Qt hands them); never consumes one.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X window that has the input focus when it is one of ours, else 0.
    std::uint32_t xFocus() const { return xFocus_; }
    // Activates the window holding the X focus when the application has no
    // active window and no modal window is up (the check described above).
    void mend();

private:
    void checkSoon();

    std::uint32_t xFocus_ = 0;
    QTimer settle_;
};

} // namespace platform
