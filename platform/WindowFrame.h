#pragma once
// Placing a top-level window by its frame, as the run time's Left, Top,
// Width and Height did: the frame's corner (pos()) and the outer size
// (frameGeometry().size()).
//
// Until a window manager has framed the window and shown it (it has not
// been shown, or was only just shown: a frame read while the window manager
// is still reparenting the window may be a passing one) its frame is
// unknown; Qt then takes a move of a window that already has a native
// window for its inner corner. Here the frame is guessed from a framed
// window on screen (none: the frame the window declares so far, if whole),
// the guess is applied at once, and the placement is made exact as soon as
// the window's real frame is known (asked again until the window manager
// has followed, for at most five seconds after the frame is known). A
// maximised, minimised or full-screen window drops a pending correction. A
// platform that declares the frame itself (offscreen) follows at once: the
// placement is exact once the window is shown.
// User-interface thread only.

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <optional>

namespace platform {

// The window's frame: the real one once known, else the guess.
QMargins frameMarginsOf(const QWidget& window);

// The outer size, or the one it is going to have once framed.
QSize outerSizeOf(const QWidget& window);

// Where the frame's corner is, or is going to be (a placement still
// waiting for the frame or for the window manager to follow it).
QPoint frameCornerOf(const QWidget& window);

// True while a placement waits for the window's frame or for the window
// manager to follow it.
bool framePlacementPending(const QWidget& window);

// Puts the frame's corner at `corner`.
void moveFrame(QWidget& window, QPoint corner);
// Moves the frame's left or top edge only.
void moveFrame(QWidget& window, std::optional<int> left, std::optional<int> top);

// A child of a multiple-document area is placed by its sub-window: the
// corner and outer size above are the sub-window's, in the area.
//
// For a window placed before it was put in its sub-window (its load step
// ran first): the corner and outer size asked for it go to the sub-window,
// and the wait for a window manager's frame ends.
void handPlacementToFrame(QWidget& window);

// The left edge nearest `left` that keeps the window's outer right edge
// inside its area: the parent's rectangle for a child window (a sub-window
// of a multiple-document area), the screen's available geometry for a
// top-level one. A window wider than its area goes to the area's left.
int leftKeepingInside(const QWidget& window, int left);

// Gives the window this outer width and/or height (the other one keeps).
void resizeFrame(QWidget& window, std::optional<int> outerWidth, std::optional<int> outerHeight);

} // namespace platform
