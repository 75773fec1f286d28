#pragma once
// The leave of a control held while the focus stands on a control that
// throws the edit away (an undo button, ControlEvents.h). The focus
// arriving there changes nothing yet: the user may press the button and
// slide off before releasing it, or Tab past it. When the focus goes on
// from there (a Popup, ActiveWindow or MenuBar focus reason is no going on:
// a box or a menu shown over it), the held leave runs with the focus
// already where it went, exactly as though it had gone there straight:
// back into the control it is no leaving at all, to another control that
// throws the edit away it is held again, anywhere else (nowhere included)
// the control is left then, with its checks.
//
// Only when the edit is thrown away (editThrownAway: the undo runs) is the
// leave let go without running: nothing typed is checked or written.
//
// One leave is held at a time (the focus stands in one place); holding one
// lets any other go unrun. User-interface thread only.

#include <QWidget>

#include <functional>

namespace platform::controls {

// Holds control's leave while the focus is on discarding. leave runs it
// (with the focus reason of the going on); letGo is told it was let go.
void holdLeave(QWidget& control, QWidget& discarding, std::function<void(Qt::FocusReason)> leave,
               std::function<void()> letGo);

// The edit held on discarding was thrown away: its leave is let go.
void editThrownAway(const QWidget& discarding);

// The control whose leave is held while the focus stands on a control that
// throws the edit away; null when none.
QWidget* controlWithHeldLeave();

// Where the user is typing, for the checks made before a window closes or
// turns a page: the control whose leave is held, else the focus widget.
QWidget* typingWidget();

} // namespace platform::controls
