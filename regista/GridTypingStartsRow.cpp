#include "regista/GridTypingStartsRow.h"

#include "platform/controls/DataGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace regista {

void GridKeyRule::after(Action action)
{
    switch (action) {
    case Action::Shown: state_ = State::Shown; break;
    case Action::CellChosen:
    case Action::EditUndone: state_ = State::Chosen; break;
    case Action::NewRowUndone:
    case Action::SavedOrDeleted:
    case Action::PageChosen: state_ = State::NoneChosen; break;
    }
}

bool GridKeyRule::beginsRow(Key key, const Grid& grid) const
{
    if (key == Key::Other || grid.editing)
        return false;
    switch (state_) {
    case State::Shown: return key == Key::Text;
    case State::NoneChosen: return true;
    case State::Chosen: break;
    }
    return key == Key::Text && grid.empty;
}

GridKeyRule::Key GridKeyRule::kindOf(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Key::Other;
    const QString text = key.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return Key::Text;
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter))
        return Key::RowKey;
    return Key::Other;
}

GridTypingStartsRow::GridTypingStartsRow(platform::controls::DataGrid& grid,
                                         std::function<GridKeyRule::Grid()> stateOf, std::function<bool()> startRow)
    : grid_(&grid), stateOf_(std::move(stateOf)), startRow_(std::move(startRow))
{
    grid.installEventFilter(this);
}

GridTypingStartsRow::~GridTypingStartsRow()
{
    if (grid_)
        grid_->removeEventFilter(this);
}

bool GridTypingStartsRow::eventFilter(QObject* watched, QEvent* event)
{
    if (starting_ || watched != grid_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (grid_->EditActive() || !rule_.beginsRow(GridKeyRule::kindOf(key), stateOf_()))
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
    // Tab or Enter has done its work: the caret stands in the new row's
    // first cell, where the row typed on begins (as after the last cell of
    // a row); moved on, it would shift every value into the next column.
    if (GridKeyRule::kindOf(key) == GridKeyRule::Key::RowKey)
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
