#pragma once
// A leave that a control's LostFocus check refused: what the control holds
// is wrong, the check said so in its box and keeps the focus in the control
// (it calls refuseLeave from inside its LostFocus handler). The control the
// focus was going to (a button pressed) then takes no action on the click
// that took the focus there: its handler asks takeRefusedLeave first. So
// the refusal is told once, by the check, and no action follows it (a save
// that would check the same field again, a close that would ask to save
// what was refused).
//
// The refusal holds while the focus stays in the refusing control, until
// it is taken or the next leave of any control begins. User-interface
// thread only.

class QWidget;

namespace platform::controls {

// From inside control's LostFocus handler: the leave under way is refused.
// Outside a leave of control it does nothing.
void refuseLeave(QWidget& control);

// True, once, when the last leave was refused on its way to target (null:
// to nowhere, the focus cleared) and the focus is still in the control that
// refused it.
bool takeRefusedLeave(const QWidget* target);

// For ControlEvents: control's LostFocus runs, the focus going to next.
class LeaveUnderWay {
public:
    LeaveUnderWay(QWidget& control, QWidget* next);
    ~LeaveUnderWay();
    LeaveUnderWay(const LeaveUnderWay&) = delete;
    LeaveUnderWay& operator=(const LeaveUnderWay&) = delete;
};

} // namespace platform::controls
