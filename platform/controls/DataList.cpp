#include "platform/controls/DataList.h"

#include "platform/controls/ControlText.h"

#include <QEvent>

namespace platform::controls {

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
        pressing_ = false;
        if (!showing_ && SelectedRow() >= 0)
            emit Click();
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] {
        if (!showing_ && SelectedRow() >= 0)
            emit Click();
    });
    view_->viewport()->installEventFilter(this);
    setEditor(view_);
}

bool DataList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            pressing_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            pressing_ = false;
    }
    return BoundWidget::eventFilter(watched, event);
}

void DataList::selectionMoved()
{
    if (showing_)
        return;
    const int row = SelectedRow();
    // Between a press's new current row and its selection.
    if (row < 0 && (pressing_ || view_->currentRow() >= 0))
        return;
    const QString bound = row >= 0 ? list_.boundText(row) : QString();
    if (row == chosenRow_ && bound == wantedBound_)
        return;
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
    wantedBound_ = displayText(value);
    const int before = SelectedRow();
    showing_ = true;
    select(list_.findBoundText(wantedBound_));
    showing_ = false;
    chosenRow_ = SelectedRow();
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
