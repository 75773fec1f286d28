#include "regista/GridTypingStartsRow.h"

#include "platform/controls/DataGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace regista {

GridTypingStartsRow::GridTypingStartsRow(platform::controls::DataGrid& grid,
                                         std::function<bool(const QKeyEvent&)> beginsRow,
                                         std::function<bool()> startRow)
    : grid_(&grid), beginsRow_(std::move(beginsRow)), startRow_(std::move(startRow))
{
    grid.installEventFilter(this);
}

GridTypingStartsRow::~GridTypingStartsRow()
{
    if (grid_)
        grid_->removeEventFilter(this);
}

bool GridTypingStartsRow::typesText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool GridTypingStartsRow::eventFilter(QObject* watched, QEvent* event)
{
    if (starting_ || watched != grid_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (grid_->EditActive() || !beginsRow_(key))
        return QObject::eventFilter(watched, event);
    if (refused_)
        return true;
    bool started = false;
    {
        const QScopedValueRollback<bool> guard(starting_, true);
        started = startRow_();
    }
    if (!started) {
        // Queued after the keys typed with this one: they are dropped.
        refused_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
    if (!grid_)
        return true;
    // A row begun with its first cell open: the key goes into it now, as
    // typed there. Otherwise the grid stands on its add-new row and takes
    // the key as any key typed there; anywhere else the key is dropped.
    if (QLineEdit* cell = grid_->cellEditor()) {
        QKeyEvent typed(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
        QCoreApplication::sendEvent(cell, &typed);
        return true;
    }
    return grid_->AddNewMode() != platform::controls::dbgAddNewCurrent;
}

bool GridTypingStartsRow::event(QEvent* event)
{
    if (event->type() != QEvent::User)
        return QObject::event(event);
    refused_ = false;
    return true;
}

} // namespace regista
