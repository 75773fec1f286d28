/*
 * Shows the rows of a RowSourceList in a single-selection list and turns the selected row into the
 * control's value. Selection signals from the view go to selectionMoved. It counts a row as chosen
 * only when it differs from chosenRow_ and wantedBound_, then calls controlChanged and, for a user
 * move, raises Click. Three flags keep selectionMoved from treating a selection as a choice:
 * showing_ for loads and refills, searching_ for picking by typing, and pressing_ while a mouse
 * press is under way. Key presses reach pickByTyping through the event filter, and Return or Tab
 * commits through chooseByKey.
 */
#include "platform/controls/DataList.h"

#include "platform/controls/ControlText.h"
#include "platform/controls/KeyAscii.h"
#include "platform/controls/KeyGoesOn.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace platform::controls {

// view_ is declared before list_, so it already exists when list_ is given fillItems as its
// callback.
DataList::DataList(QWidget* parent)
    : BoundWidget(parent), view_(new QListWidget(this)), list_([this] { fillItems(); })
{
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A mouse press makes the row current before it selects it: the row
    // counts once it is selected.
    connect(view_, &QListWidget::currentRowChanged, this, [this] { selectionMoved(); });
    connect(view_, &QListWidget::itemSelectionChanged, this, [this] { selectionMoved(); });
    // A click on a row chooses it, also when it was chosen already.
    connect(view_, &QAbstractItemView::pressed, this, [this] {
        // Cleared before the check: selectionMoved held back the Click while pressing_ was set, so
        // the press raises it here, once, even on the row already chosen.
        pressing_ = false;
        if (!showing_ && SelectedRow() >= 0)
            emit Click();
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] {
        if (!showing_ && SelectedRow() >= 0)
            emit Click();
    });
    // Mouse presses are watched on the viewport, key presses on the view itself.
    view_->viewport()->installEventFilter(this);
    // Before the control's own key events are watched: KeyPress comes first.
    view_->installEventFilter(this);
    setEditor(view_);
}

bool DataList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        // A press starts a new pick: the typed search is forgotten, and pressing_ stays set until
        // release or the pressed signal.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            pressing_ = true;
            search_.clear();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressing_ = false;
        }
    }
    // A key pickByTyping takes is swallowed, so the view neither moves nor runs its own keyboard
    // search.
    if (watched == view_ && event->type() == QEvent::KeyPress && pickByTyping(*static_cast<QKeyEvent*>(event)))
        return true;
    return BoundWidget::eventFilter(watched, event);
}

void DataList::hideEvent(QHideEvent* event)
{
    search_.clear();
    BoundWidget::hideEvent(event);
}

bool DataList::pickByTyping(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (SelectedRow() < 0)
            return false;
        chooseByKey(key);
        return true;
    case Qt::Key_Backspace:
        if (search_.isEmpty())
            return false;
        // Removing the last character leaves the current selection as it is.
        search_.chop(1);
        if (!search_.isEmpty()) {
            const QScopedValueRollback guard(searching_, true);
            select(rowMatching(search_));
        }
        return true;
    default: break;
    }
    const int ascii = keyAsciiOf(key);
    // Keys below 32 carry no printable character: they end the search and go on to the view. A
    // lone Shift, Control or Alt keeps it, so a capital can still be typed.
    if (ascii < 32) {
        if (key.key() != Qt::Key_Shift && key.key() != Qt::Key_Control && key.key() != Qt::Key_Alt)
            search_.clear();
        return false;
    }
    const QString typed = search_ + QChar(static_cast<char16_t>(ascii));
    const int row = rowMatching(typed);
    // With search "ab" and an x that no row would begin with, NoMatch gets "abx", the search stays
    // "ab" and the key is still swallowed.
    if (row < 0) {
        emit NoMatch(typed);
        return true;
    }
    search_ = typed;
    // searching_ makes selectionMoved ignore this selection: the row is shown but not chosen, and
    // nothing is written.
    const QScopedValueRollback guard(searching_, true);
    select(row);
    return true;
}

int DataList::rowMatching(const QString& typed) const
{
    // An exact match anywhere wins over an earlier prefix match: with rows "Apple" and "App",
    // typed "app" gives row 1 and "ap" gives row 0. The result is -1 when no text starts with it.
    int first = -1;
    for (int row = 0; row < list_.count(); ++row) {
        const QString text = list_.text(row);
        if (text.compare(typed, Qt::CaseInsensitive) == 0)
            return row;
        if (first < 0 && text.startsWith(typed, Qt::CaseInsensitive))
            first = row;
    }
    return first;
}

void DataList::chooseByKey(const QKeyEvent& key)
{
    search_.clear();
    const int row = SelectedRow();
    // Records the choice only when it differs, so controlChanged runs once per change; the Click
    // below is raised either way.
    if (row != chosenRow_ || list_.boundText(row) != wantedBound_) {
        chosenRow_ = row;
        wantedBound_ = list_.boundText(row);
        controlChanged();
    }
    {
        const QScopedValueRollback guard(choosingByKey_, true);
        emit Click();
    }
    // The key goes on only when Click moved the focus out of the list.
    if (QWidget* now = focusOutside(*this))
        sendKeyAgain(*now, key, key.text());
}

void DataList::selectionMoved()
{
    if (showing_ || searching_)
        return;
    const int row = SelectedRow();
    // Between a press's new current row and its selection.
    if (row < 0 && (pressing_ || view_->currentRow() >= 0))
        return;
    const QString bound = row >= 0 ? list_.boundText(row) : QString();
    // Both view signals fire for one move; the second finds the same row and bound text and stops
    // here.
    if (row == chosenRow_ && bound == wantedBound_)
        return;
    // The source is read before chosenRow_ changes and controlChanged runs.
    const EditSource source = currentSource();
    chosenRow_ = row;
    wantedBound_ = bound;
    controlChanged();
    // A press raises its Click once the row is selected.
    if (source == EditSource::User && !pressing_)
        emit Click();
}

int DataList::SelectedRow() const
{
    const int row = view_->currentRow();
    // A current row counts only when its item is also selected and lies within list_'s rows.
    return row >= 0 && row < list_.count() && view_->currentItem() && view_->currentItem()->isSelected() ? row : -1;
}

QString DataList::Text() const
{
    const int row = SelectedRow();
    return row >= 0 ? list_.text(row) : QString();
}

QString DataList::BoundText() const
{
    const int row = SelectedRow();
    return row >= 0 ? list_.boundText(row) : QString();
}

void DataList::select(int row)
{
    // -1 clears both the selection and the current item, so SelectedRow then gives -1.
    if (row >= 0) {
        view_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        view_->clearSelection();
        view_->setCurrentItem(nullptr);
    }
}

void DataList::setText(const QString& text)
{
    CodeEdit code(*this);
    select(list_.findText(text));
}

void DataList::setBoundText(const QString& boundText)
{
    CodeEdit code(*this);
    select(list_.findBoundText(boundText));
}

void DataList::loadValue(const Variant& value)
{
    // wantedBound_ keeps the field's value even when no row has it, so a later fillItems selects
    // that row once it arrives.
    wantedBound_ = displayText(value);
    const int before = SelectedRow();
    showing_ = true;
    select(list_.findBoundText(wantedBound_));
    showing_ = false;
    chosenRow_ = SelectedRow();
    // Change, not Click: a load only reports that the selected row moved.
    if (SelectedRow() != before)
        emit Change();
}

void DataList::fillItems()
{
    const int before = SelectedRow();
    showing_ = true;
    view_->clear();
    for (int i = 0; i < list_.count(); ++i)
        view_->addItem(list_.text(i));
    // With nothing wanted and nothing selected before, the refilled list stays without a
    // selection.
    select(wantedBound_.isEmpty() && before < 0 ? -1 : list_.findBoundText(wantedBound_));
    chosenRow_ = SelectedRow();
    showing_ = false;
}

Variant DataList::fieldValueOfControl() const
{
    const int row = SelectedRow();
    return row >= 0 ? list_.bound(row) : Variant::null();
}

void DataList::applyLocked(bool locked)
{
    view_->setEnabled(!locked);
}

} // namespace platform::controls
