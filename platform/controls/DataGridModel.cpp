#include "platform/controls/DataGridModel.h"

#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/VbError.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <utility>

namespace platform::controls {

const QString DataGridModel::kCurrentMarker = QStringLiteral("\u25B6");
const QString DataGridModel::kEditMarker = QStringLiteral("\u270E");
const QString DataGridModel::kAddNewMarker = QStringLiteral("*");

DataGridModel::DataGridModel(const DataGridColumns* columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns)
{
}

DataGridModel::~DataGridModel()
{
    if (recordset_)
        recordset_->removeListener(this);
}

bool DataGridModel::isOpen() const
{
    return recordset_ && recordset_->State() == db::adStateOpen;
}

void DataGridModel::setRecordset(std::shared_ptr<db::Recordset> recordset)
{
    beginResetModel();
    if (recordset_ && recordset_ != recordset)
        recordset_->removeListener(this);
    recordset_ = std::move(recordset);
    if (recordset_)
        recordset_->addListener(this);
    resetDepth_ = 0;
    closing_ = false;
    closedByEvent_ = false;
    deletingRow_ = -1;
    deletingSlot_ = -1;
    updatingAdd_ = false;
    rebuildMirror();
    dataRows_ = liveDataRows();
    pending_ = liveAdding();
    addRow_ = allowAddNew_ && isOpen();
    recordsetRow_ = liveRecordsetRow();
    endResetModel();
}

void DataGridModel::setAllowAddNew(bool allow)
{
    allowAddNew_ = allow;
    reconcile();
}

// ---------------------------------------------------------------------------
// The mirror

void DataGridModel::dropMirror()
{
    mirror_.reset();
    extraSlots_.clear();
    fields_.clear();
    invalidateCache();
}

int DataGridModel::storeSlots() const
{
    try {
        return mirror_ ? mirror_->storeRows().rowCount() : 0;
    } catch (const VbError&) {
        return 0;
    }
}

void DataGridModel::rebuildMirror()
{
    dropMirror();
    if (!isOpen())
        return;
    try {
        mirror_ = recordset_->Clone();
        const Variant filter = recordset_->Filter();
        const bool filtered = !(filter.type() == VarType::Long && filter.longValue() == 0);
        if (filtered)
            mirror_->setFilter(filter);
        if (!recordset_->Sort().isEmpty())
            mirror_->setSort(recordset_->Sort());
    } catch (const VbError&) {
        // A filter or sort the clone cannot take: rows in store order.
    }
    seenSlots_ = storeSlots();
    rebuildFieldMap();
}

void DataGridModel::rebuildFieldMap()
{
    fields_.assign(static_cast<size_t>(columns_->Count()), -1);
    if (!isOpen())
        return;
    for (int c = 0; c < columns_->Count(); ++c) {
        const QString field = columns_->Item(c).DataField();
        if (field.isEmpty())
            continue;
        try {
            fields_[static_cast<size_t>(c)] = recordset_->fieldIndex(field);
        } catch (const VbError&) {
            // An unknown field leaves the column unbound.
        }
    }
}

void DataGridModel::invalidateCache() const
{
    cachedRow_ = -1;
    cachedSlot_ = -1;
}

int DataGridModel::liveDataRows() const
{
    if (!mirror_ || !isOpen())
        return 0;
    try {
        return mirror_->RecordCount() + static_cast<int>(extraSlots_.size());
    } catch (const VbError&) {
        return 0;
    }
}

bool DataGridModel::liveAdding() const
{
    if (!isOpen())
        return false;
    return recordset_->EditMode() == db::adEditAdd;
}

int DataGridModel::liveRecordsetRow() const
{
    if (!isOpen())
        return -1;
    try {
        if (recordset_->EditMode() == db::adEditAdd)
            return dataRows_;
        if (recordset_->isBOF() || recordset_->isEOF())
            return -1;
        return recordset_->AbsolutePosition() - 1;
    } catch (const VbError&) {
        // A deleted current row: it keeps its place until the next move.
        return recordsetRow_;
    }
}

bool DataGridModel::deletionUnannounced() const
{
    // The mirror has let the deleted row go; the view still has it.
    return deletingSlot_ >= 0 && deletingRow_ >= 0 && deletingRow_ < dataRows_ && liveDataRows() == dataRows_ - 1;
}

int DataGridModel::mirrorRowOf(int row) const
{
    if (deletionUnannounced()) {
        if (row == deletingRow_)
            return -1;
        if (row > deletingRow_)
            --row;
    }
    return row;
}

int DataGridModel::slotOfRow(int row) const
{
    if (!mirror_ || row < 0 || row >= dataRows_)
        return -1;
    if (row == cachedRow_)
        return cachedSlot_;
    int slot = -1;
    try {
        const int at = mirrorRowOf(row);
        const int shown = mirror_->RecordCount();
        if (at < 0) {
            slot = deletingSlot_;
        } else if (at < shown) {
            mirror_->Move(at, Variant(static_cast<int>(db::adBookmarkFirst)));
            slot = mirror_->currentSlot();
        } else if (at - shown < static_cast<int>(extraSlots_.size())) {
            slot = extraSlots_[static_cast<size_t>(at - shown)];
        }
    } catch (const VbError&) {
        slot = -1;
    }
    cachedRow_ = row;
    cachedSlot_ = slot;
    return slot;
}

void DataGridModel::noteAddedRow()
{
    // The recordset keeps a row it added at its end even when its filter
    // would hide it; the mirror shows only what the filter lets through.
    if (!mirror_ || !isOpen())
        return;
    try {
        const int slot = recordset_->currentSlot();
        if (slot < 0)
            return;
        const int shown = mirror_->RecordCount();
        invalidateCache();
        if (shown > 0) {
            mirror_->Move(shown - 1, Variant(static_cast<int>(db::adBookmarkFirst)));
            if (mirror_->currentSlot() == slot)
                return;
        }
        extraSlots_.push_back(slot);
    } catch (const VbError&) {
        // A row the mirror cannot place is not shown.
    }
}

// ---------------------------------------------------------------------------
// Reading

int DataGridModel::fieldOf(int column) const
{
    if (column < 0 || column >= static_cast<int>(fields_.size()))
        return -1;
    return fields_[static_cast<size_t>(column)];
}

bool DataGridModel::readOnlyColumn(int column) const
{
    if (column < 0 || column >= columns_->Count())
        return false;
    const auto takesKeys = [](const DataGridColumn& c) { return c.Visible() && (!c.Locked() || c.Button()); };
    const DataGridColumn& shown = columns_->Item(column);
    if (!shown.Visible() || takesKeys(shown))
        return false;
    for (int c = 0; c < columns_->Count(); ++c)
        if (takesKeys(columns_->Item(c)))
            return true;
    return false;
}

Variant DataGridModel::value(int row, int column) const
{
    const int field = fieldOf(column);
    if (field < 0 || !isOpen() || row < 0)
        return {};
    try {
        // The row being added and the row being edited show the edit
        // buffer; a dropped addition not yet taken out shows nothing.
        const int editMode = recordset_->EditMode();
        if (row == pendingRow())
            return editMode == db::adEditAdd ? recordset_->value(field) : Variant();
        const int slot = slotOfRow(row);
        if (slot < 0)
            return {};
        if (editMode == db::adEditInProgress && slot == recordset_->currentSlot())
            return recordset_->value(field);
        return mirror_->storeRows().value(slot, field);
    } catch (const VbError&) {
        return {};
    }
}

QString DataGridModel::formatValue(int column, const Variant& value) const
{
    if (value.isEmpty() || value.isNull())
        return QString();
    const QString pattern =
        column >= 0 && column < columns_->Count() ? columns_->Item(column).NumberFormat() : QString();
    try {
        return Format(value, pattern);
    } catch (const VbError&) {
        return QString();
    }
}

QString DataGridModel::text(int row, int column) const
{
    return formatValue(column, value(row, column));
}

QString DataGridModel::editText(int row, int column) const
{
    const Variant v = value(row, column);
    if (v.isEmpty() || v.isNull())
        return QString();
    try {
        return CStr(v);
    } catch (const VbError&) {
        return QString();
    }
}

Variant DataGridModel::bookmarkOfRow(int row) const
{
    if (!isDataRow(row) || !mirror_)
        return Variant::null();
    try {
        const int at = mirrorRowOf(row);
        if (at < 0)
            return Variant::null();
        if (at < mirror_->RecordCount()) {
            mirror_->Move(at, Variant(static_cast<int>(db::adBookmarkFirst)));
            cachedRow_ = row;
            cachedSlot_ = mirror_->currentSlot();
            return mirror_->Bookmark();
        }
        const int slot = slotOfRow(row);
        if (slot >= 0)
            return recordset_->cloneOfSlots({slot})->Bookmark();
    } catch (const VbError&) {
        // No bookmark for a row that is gone.
    }
    return Variant::null();
}

int DataGridModel::rowOfBookmark(const Variant& bookmark) const
{
    if (!mirror_ || bookmark.isEmpty() || bookmark.isNull())
        return -1;
    invalidateCache();
    try {
        mirror_->setBookmark(bookmark);
        return mirror_->AbsolutePosition() - 1;
    } catch (const VbError&) {
        // A bookmark not in the grid has no row.
    }
    for (size_t i = 0; i < extraSlots_.size(); ++i) {
        if (bookmarkOfRow(dataRows_ - static_cast<int>(extraSlots_.size()) + static_cast<int>(i)) == bookmark)
            return dataRows_ - static_cast<int>(extraSlots_.size()) + static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Keeping up

void DataGridModel::reconcile(bool repaint)
{
    if (resetDepth_ > 0)
        return;
    invalidateCache();
    if (closedByEvent_) {
        // Closed by its Close: stays empty until opened again.
        if (isOpen() && &recordset_->storeRows() == closedStore_)
            return;
        closedByEvent_ = false;
    }
    if (isOpen() && !mirror_) {
        // Opened again under us (a recordset reopened after Close).
        beginResetModel();
        rebuildMirror();
        dataRows_ = liveDataRows();
        pending_ = liveAdding();
        addRow_ = allowAddNew_ && isOpen();
        recordsetRow_ = liveRecordsetRow();
        endResetModel();
        return;
    }
    if (!isOpen() && mirror_)
        dropMirror();

    const int liveRows = liveDataRows();
    const bool livePending = liveAdding();
    const bool liveAddRow = allowAddNew_ && isOpen();
    const int slotCount = storeSlots();
    int appended = slotCount - seenSlots_;
    seenSlots_ = slotCount;

    // The row being added was written: it is a row of the recordset now.
    if (pending_ && !livePending && liveRows == dataRows_ + 1 && appended >= 1) {
        pending_ = false;
        ++dataRows_;
        --appended;
        rowChanged(dataRows_ - 1);
    }
    if (liveRows > dataRows_ && liveRows - dataRows_ == appended) {
        // Rows added at the end (through another view of the same rows).
        beginInsertRows(QModelIndex(), dataRows_, liveRows - 1);
        dataRows_ = liveRows;
        endInsertRows();
    } else if (liveRows != dataRows_ || appended != 0) {
        // Rows gone from places unknown, or added where the filter hides
        // them: start again.
        beginResetModel();
        dataRows_ = liveRows;
        pending_ = livePending;
        addRow_ = liveAddRow;
        recordsetRow_ = liveRecordsetRow();
        endResetModel();
        return;
    }
    if (pending_ && !livePending) {
        // The new row was dropped (it shows empty by now). With an add-new
        // row below it, that row is the one removed, so a cursor on the
        // dropped row is on the add-new row afterwards.
        const int row = addRow_ ? dataRows_ + 1 : dataRows_;
        beginRemoveRows(QModelIndex(), row, row);
        pending_ = false;
        endRemoveRows();
        if (addRow_)
            rowChanged(dataRows_);
    } else if (!pending_ && livePending) {
        // A new row: the add-new row turns into it, and a new add-new row
        // comes in below.
        if (addRow_) {
            addRow_ = false;
            pending_ = true;
            rowChanged(dataRows_);
            beginInsertRows(QModelIndex(), dataRows_ + 1, dataRows_ + 1);
            addRow_ = true;
            endInsertRows();
        } else {
            beginInsertRows(QModelIndex(), dataRows_, dataRows_);
            pending_ = true;
            endInsertRows();
        }
    }
    if (addRow_ != liveAddRow) {
        const int row = dataRows_ + (pending_ ? 1 : 0);
        if (liveAddRow) {
            beginInsertRows(QModelIndex(), row, row);
            addRow_ = true;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), row, row);
            addRow_ = false;
            endRemoveRows();
        }
    }
    const int oldRecordsetRow = recordsetRow_;
    recordsetRow_ = liveRecordsetRow();
    if (oldRecordsetRow != recordsetRow_) {
        rowChanged(oldRecordsetRow);
        rowChanged(recordsetRow_);
    }
    if (repaint && rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

void DataGridModel::finishDeletion(bool deleted)
{
    // The row keeps its place in the view until it is announced as removed.
    if (deleted && resetDepth_ == 0 && deletingSlot_ >= 0 && deletingRow_ >= 0 && deletingRow_ < dataRows_) {
        const auto extra = std::find(extraSlots_.begin(), extraSlots_.end(), deletingSlot_);
        if (extra != extraSlots_.end() || deletionUnannounced()) {
            beginRemoveRows(QModelIndex(), deletingRow_, deletingRow_);
            if (extra != extraSlots_.end())
                extraSlots_.erase(extra);
            --dataRows_;
            deletingRow_ = -1;
            deletingSlot_ = -1;
            invalidateCache();
            endRemoveRows();
        }
    }
    deletingRow_ = -1;
    deletingSlot_ = -1;
    invalidateCache();
}

void DataGridModel::columnsChanged()
{
    beginResetModel();
    rebuildFieldMap();
    invalidateCache();
    endResetModel();
}

void DataGridModel::columnChanged(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void DataGridModel::setSelector(int currentRow, bool editing)
{
    if (currentRow == selectorRow_ && editing == selectorEditing_)
        return;
    const int old = selectorRow_;
    selectorRow_ = currentRow;
    selectorEditing_ = editing;
    const int rows = rowCount();
    if (old >= 0 && old < rows)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (currentRow >= 0 && currentRow < rows)
        emit headerDataChanged(Qt::Vertical, currentRow, currentRow);
}

void DataGridModel::setSelectedColumns(int first, int last)
{
    if (last < 0)
        last = first;
    if (first > last)
        std::swap(first, last);
    if (first < 0)
        first = last = -1;
    const int oldFirst = selectedFirst_;
    const int oldLast = selectedLast_;
    selectedFirst_ = first;
    selectedLast_ = last;
    if (rowCount() == 0 || columnCount() == 0)
        return;
    for (const auto& [lo, hi] : {std::pair{oldFirst, oldLast}, std::pair{first, last}}) {
        if (lo < 0)
            continue;
        const int from = std::clamp(lo, 0, columnCount() - 1);
        const int to = std::clamp(hi, 0, columnCount() - 1);
        emit dataChanged(index(0, from), index(rowCount() - 1, to));
    }
}

void DataGridModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

// ---------------------------------------------------------------------------
// QAbstractTableModel

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return dataRows_ + (pending_ ? 1 : 0) + (addRow_ ? 1 : 0);
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return columns_->Count();
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || resetDepth_ > 0)
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return text(row, column);
    case Qt::EditRole: return editText(row, column);
    case Qt::TextAlignmentRole: {
        int alignment = column < columns_->Count() ? columns_->Item(column).Alignment() : dbgGeneral;
        Qt::Alignment horizontal = Qt::AlignLeft;
        switch (alignment) {
        case dbgRight: horizontal = Qt::AlignRight; break;
        case dbgCenter: horizontal = Qt::AlignHCenter; break;
        case dbgGeneral: {
            const Variant v = value(row, column);
            if (v.isNumber() || v.type() == VarType::Date)
                horizontal = Qt::AlignRight;
            break;
        }
        default: break;
        }
        return QVariant::fromValue(Qt::Alignment(horizontal | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole:
        if (selectedFirst_ >= 0 && column >= selectedFirst_ && column <= selectedLast_)
            return QBrush(QColor(0xC8, 0xDC, 0xF0));
        if (readOnlyColumn(column))
            return QBrush(QGuiApplication::palette().color(QPalette::Window));
        return {};
    default: return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < columns_->Count())
            return columns_->Item(section).Caption();
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return {};
    if (section == selectorRow_)
        return selectorEditing_ ? kEditMarker : kCurrentMarker;
    if (section == addNewRow())
        return kAddNewMarker;
    return QString();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// ---------------------------------------------------------------------------
// Recordset events: the model first, then the sink.

void DataGridModel::WillMove(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    if (sink_)
        sink_->WillMove(adReason, adStatus, pRecordset);
}

void DataGridModel::MoveComplete(db::EventReasonEnum adReason, const VbError* pError, db::EventStatusEnum& adStatus,
                                 db::Recordset& pRecordset)
{
    reconcile();
    if (sink_)
        sink_->MoveComplete(adReason, pError, adStatus, pRecordset);
}

void DataGridModel::WillChangeRecord(db::EventReasonEnum adReason, int cRecords, db::EventStatusEnum& adStatus,
                                     db::Recordset& pRecordset)
{
    if (adReason == db::adRsnDelete) {
        invalidateCache();
        deletingRow_ = liveRecordsetRow();
        try {
            deletingSlot_ = isOpen() ? recordset_->currentSlot() : -1;
        } catch (const VbError&) {
            deletingSlot_ = -1;
        }
    }
    if (adReason == db::adRsnUpdate)
        updatingAdd_ = liveAdding();
    if (sink_)
        sink_->WillChangeRecord(adReason, cRecords, adStatus, pRecordset);
}

void DataGridModel::RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                                         db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    if (adReason == db::adRsnUpdate) {
        if (updatingAdd_ && !pError && !liveAdding())
            noteAddedRow();
        updatingAdd_ = false;
    }
    if (adReason == db::adRsnDelete)
        finishDeletion(pError == nullptr);
    reconcile();
    rowChanged(recordsetRow_);
    if (sink_)
        sink_->RecordChangeComplete(adReason, cRecords, pError, adStatus, pRecordset);
}

void DataGridModel::WillChangeField(int cFields, const std::vector<db::Field>& fields, db::EventStatusEnum& adStatus,
                                    db::Recordset& pRecordset)
{
    if (sink_)
        sink_->WillChangeField(cFields, fields, adStatus, pRecordset);
}

void DataGridModel::FieldChangeComplete(int cFields, const std::vector<db::Field>& fields, const VbError* pError,
                                        db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    rowChanged(recordsetRow_);
    if (sink_)
        sink_->FieldChangeComplete(cFields, fields, pError, adStatus, pRecordset);
}

void DataGridModel::WillChangeRecordset(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus,
                                        db::Recordset& pRecordset)
{
    if (resetDepth_++ == 0) {
        beginResetModel();
        closing_ = adReason == db::adRsnClose;
    }
    if (sink_)
        sink_->WillChangeRecordset(adReason, adStatus, pRecordset);
}

void DataGridModel::RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                            db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    if (resetDepth_ > 0 && --resetDepth_ == 0) {
        if (closing_ && !pError) {
            // Closed right after this event: nothing left to show.
            dropMirror();
            dataRows_ = 0;
            pending_ = false;
            addRow_ = false;
            recordsetRow_ = -1;
            closedByEvent_ = true;
            closedStore_ = &pRecordset.storeRows();
        } else {
            rebuildMirror();
            dataRows_ = liveDataRows();
            pending_ = liveAdding();
            addRow_ = allowAddNew_ && isOpen();
            recordsetRow_ = liveRecordsetRow();
        }
        closing_ = false;
        deletingRow_ = -1;
        deletingSlot_ = -1;
        endResetModel();
    }
    if (sink_)
        sink_->RecordsetChangeComplete(adReason, pError, adStatus, pRecordset);
}

} // namespace platform::controls
