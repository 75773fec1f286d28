#pragma once
// The application's window that was active last and is still shown.
//
// Between a modal window closing and the window manager handing the
// activation back, the application has no active window; a box asked for
// then (a hurried click right after answering another box) belongs over the
// window the user was working in, not centred on the screen with no owner.
// - trackActiveWindows() starts watching the activations (once per
//   application; again is harmless).
// - lastActiveWindow(): the active window; when there is none, the most
//   recently active top-level widget still shown; else the one plain
//   window shown (not a dialog, popup or tool window), if only one is; else
//   null.
// - activatedFromBox(): the active window took the activation back from a
//   box (a message, input or file box) that was active before it, as when
//   the box closes: no coming back from another window. False while the
//   activations are not watched.
// User-interface thread only.

class QWidget;

namespace platform {

void trackActiveWindows();
QWidget* lastActiveWindow();
bool activatedFromBox();

} // namespace platform
