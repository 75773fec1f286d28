/*
 * Checks a bar of controls for crowding. collect walks area's layout tree and gathers the visible
 * controls, going down through nested layouts and through widgets of the exact QWidget class that
 * carry a layout. crowdedControls then maps each control into area's coordinates and reports, one
 * line each, a control smaller than its size hint, one not wholly inside area, and each pair that
 * overlaps.
 */
#include "tests/support/ControlsApart.h"

#include <QLayout>
#include <QWidget>

#include <utility>
#include <vector>

namespace testsupport {

namespace {

// Falls back to the class name when the widget has no object name, so every fault line names
// something.
QString nameOf(const QWidget& w)
{
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

void collect(const QLayout& layout, std::vector<const QWidget*>& controls)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        // A nested layout adds no control of its own; its items are checked in its place.
        if (const QLayout* inner = item->layout()) {
            collect(*inner, controls);
        } else if (const QWidget* w = item->widget(); w && w->isVisible()) {
            // Comparing meta-objects matches only QWidget itself, not subclasses, so a QFrame or
            // QGroupBox with a layout counts as one control while a bare QWidget container is
            // opened up.
            if (w->metaObject() == &QWidget::staticMetaObject && w->layout())
                collect(*w->layout(), controls);
            else
                controls.push_back(w);
        }
    }
}

} // namespace

QStringList crowdedControls(const QWidget& area)
{
    QStringList faults;
    std::vector<const QWidget*> controls;
    // With no layout on area, nothing is collected and the result is empty.
    if (area.layout())
        collect(*area.layout(), controls);
    std::vector<std::pair<const QWidget*, QRect>> placed;
    for (const QWidget* w : controls) {
        // The rectangle is in area's coordinates, the same ones as area.rect(), which starts at
        // 0,0.
        const QRect r(w->mapTo(&area, QPoint(0, 0)), w->size());
        const QSize hint = w->sizeHint();
        if (w->width() < hint.width() || w->height() < hint.height())
            faults << nameOf(*w) + QStringLiteral(" ") + sizeText(w->size())
                          + QStringLiteral(" is below its size hint ") + sizeText(hint);
        if (!area.rect().contains(r))
            faults << nameOf(*w) + QStringLiteral(" reaches out of ") + nameOf(area);
        // Each control is tested only against the ones placed before it, so each overlapping pair
        // is reported once, the later control named first.
        for (const auto& [other, rect] : placed) {
            if (rect.intersects(r))
                faults << nameOf(*w) + QStringLiteral(" overlaps ") + nameOf(*other);
        }
        placed.emplace_back(w, r);
    }
    return faults;
}

} // namespace testsupport
