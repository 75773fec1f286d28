#include "platform/controls/RefusedLeave.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform::controls {

namespace {

struct Leave {
    QPointer<QWidget> control;
    QPointer<QWidget> target;
    bool toNowhere = false;
};

// The leaves whose LostFocus runs now, innermost last.
std::vector<Leave> leaves;
// The last leave refused.
bool refused = false;
Leave refusal;

// The focus of control's window is in it: the focus itself, or where it
// comes back to once a box closing hands the window its activation again.
bool focusIn(const QWidget& control)
{
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != control.window())
        focused = control.window()->focusWidget();
    return focused && (focused == &control || control.isAncestorOf(focused));
}

} // namespace

void refuseLeave(QWidget& control)
{
    if (leaves.empty() || leaves.back().control != &control)
        return;
    refused = true;
    refusal = leaves.back();
}

bool takeRefusedLeave(const QWidget* target)
{
    if (!refused)
        return false;
    const bool sameTarget = target ? refusal.target == target : refusal.toNowhere;
    if (!sameTarget || !refusal.control || !focusIn(*refusal.control))
        return false;
    refused = false;
    refusal = {};
    return true;
}

LeaveUnderWay::LeaveUnderWay(QWidget& control, QWidget* next)
{
    refused = false;
    refusal = {};
    leaves.push_back({&control, next, next == nullptr});
}

LeaveUnderWay::~LeaveUnderWay()
{
    leaves.pop_back();
}

} // namespace platform::controls
