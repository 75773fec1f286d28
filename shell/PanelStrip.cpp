/*
 * Lays status-bar labels out by hand, left to right with a 2-pixel gap. Layout is redone after
 * each addPanel, on every resize and on a child's layout request. The spring panel gets the width
 * the fixed and minimum panels leave.
 */
#include "shell/PanelStrip.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace shell {

PanelStrip::PanelStrip(QWidget* parent) : QWidget(parent)
{
    // Ignored horizontally: the strip accepts whatever width the status bar gives, even less than
    // its hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void PanelStrip::addPanel(QLabel* panel, Width kind, int width)
{
    panel->setParent(this);
    if (kind == Width::Fixed)
        panel->setFixedWidth(width);
    else
        panel->setMinimumWidth(width);
    slots_.append({panel, kind, width});
    layOut();
    updateGeometry();
}

int PanelStrip::widthOf(const Slot& slot) const
{
    switch (slot.kind) {
    case Width::Fixed:
        return slot.width;
    case Width::Minimum:
        return std::max(slot.width, slot.panel->sizeHint().width());
    case Width::Spring:
        break;
    }
    return slot.width;
}

void PanelStrip::layOut()
{
    // Example: strip 500 wide, other panels 100 and 80 wide: others = 102 + 82 = 184, so a spring
    // panel gets max(minimum, 316).
    int others = 0;
    for (const Slot& slot : std::as_const(slots_))
        if (slot.kind != Width::Spring)
            others += widthOf(slot) + spacing_;
    int x = 0;
    for (const Slot& slot : std::as_const(slots_)) {
        int w = widthOf(slot);
        if (slot.kind == Width::Spring)
            w = std::max(slot.width, width() - others);
        // Every panel keeps its own width; those past the edge are cut off.
        slot.panel->setGeometry(x, 0, w, height());
        x += w + spacing_;
    }
}

QSize PanelStrip::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (const Slot& slot : slots_) {
        w += widthOf(slot) + spacing_;
        h = std::max(h, slot.panel->sizeHint().height());
    }
    return {std::max(0, w - spacing_), h};
}

QSize PanelStrip::minimumSizeHint() const
{
    // A minimum width of 1 lets the window shrink below the panels' total; the height still
    // follows the tallest panel.
    return {1, sizeHint().height()};
}

void PanelStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool PanelStrip::event(QEvent* event)
{
    // A panel whose text changed may need another width.
    if (event->type() == QEvent::LayoutRequest)
        layOut();
    return QWidget::event(event);
}

} // namespace shell
