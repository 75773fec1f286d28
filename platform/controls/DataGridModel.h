#pragma once
// The table a DataGrid shows: the rows of a recordset read on demand, one
// column per grid column.
//
// Rows, top to bottom:
// - the recordset's rows in its order (its Filter and Sort), read from the
//   recordset's store only when the view asks for them (nothing is copied;
//   100,000 rows cost nothing until shown);
// - the row being added, while the recordset is in AddNew (its values from
//   the recordset's edit buffer);
// - the add-new row, an empty row at the bottom while AllowAddNew is on.
// The row the recordset stands on shows its edit buffer while it is being
// edited.
//
// Reading without moving the recordset: the model keeps a clone of it (no
// listeners, the same filter and sort) and moves the clone. Rows the
// recordset adds stay at its end until it is re-sorted or requeried, as the
// recordset keeps them; the clone follows the same rule.
//
// Keeping up: the model listens to the recordset and changes its rows with
// the recordset's events (AddNew, Update, CancelUpdate, Delete, Requery,
// Filter, Sort, Close). Every event then goes to the event sink (the grid),
// after the model has changed. reconcile() catches up with changes made
// without events (rows added or deleted through another clone).
// Rows read the same until their insertion or removal is announced: a row
// deleted through the recordset keeps its place (and its values) until the
// Delete completes, a dropped new row reads empty until it is taken out.

#include "platform/Variant.h"
#include "platform/db/RecordsetEvents.h"

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

namespace platform::db {
class Recordset;
}

namespace platform::controls {

class DataGridColumns;

class DataGridModel : public QAbstractTableModel, public db::RecordsetListener {
    Q_OBJECT

public:
    // Record-selector markers (vertical header text).
    static const QString kCurrentMarker;
    static const QString kEditMarker;
    static const QString kAddNewMarker;

    // columns: the grid's columns (not owned; outlives the model).
    explicit DataGridModel(const DataGridColumns* columns, QObject* parent = nullptr);
    ~DataGridModel() override;

    // The recordset shown (null: none). The model adds itself as its
    // listener and removes itself from the previous one.
    void setRecordset(std::shared_ptr<db::Recordset> recordset);
    const std::shared_ptr<db::Recordset>& recordset() const { return recordset_; }
    bool isOpen() const;
    // Gets every recordset event after the model has handled it (not owned).
    void setEventSink(db::RecordsetListener* sink) { sink_ = sink; }

    void setAllowAddNew(bool allow);
    bool allowAddNew() const { return allowAddNew_; }

    // --- Row layout ------------------------------------------------------------
    // Rows of the recordset (the row being added not counted).
    int dataRowCount() const { return dataRows_; }
    // The row being added, or -1.
    int pendingRow() const { return pending_ ? dataRows_ : -1; }
    // The add-new row, or -1.
    int addNewRow() const { return addRow_ ? dataRows_ + (pending_ ? 1 : 0) : -1; }
    bool isDataRow(int row) const { return row >= 0 && row < dataRows_; }
    // The row the recordset stands on: the row being added while adding,
    // -1 at BOF/EOF or with no open recordset. On a row deleted through the
    // recordset (it stays current until the next move) the row it had.
    int recordsetRow() const { return recordsetRow_; }

    // --- Reading -------------------------------------------------------------------
    // The recordset's field index of a grid column; -1 when unbound.
    int fieldOf(int column) const;
    // A shown column nothing is ever typed into, beside one that takes keys:
    // locked, without a button, in a grid where another shown column is
    // unlocked or has a button. Its cells show on the window's background
    // colour. (A grid whose columns are all locked is a list: none is.)
    bool readOnlyColumn(int column) const;
    // The value shown in a cell: Empty for the add-new row, unbound columns
    // and rows out of range.
    Variant value(int row, int column) const;
    // The cell's text as shown (NumberFormat applied).
    QString text(int row, int column) const;
    // The text a cell editor starts with (the value without format).
    QString editText(int row, int column) const;
    // The text of a value in a column (its NumberFormat).
    QString formatValue(int column, const Variant& value) const;
    // Bookmark of a row; Null for the row being added, the add-new row and
    // rows out of range.
    Variant bookmarkOfRow(int row) const;
    // The row of a bookmark, or -1.
    int rowOfBookmark(const Variant& bookmark) const;

    // --- Keeping up ------------------------------------------------------------------
    // Between WillChangeRecordset and RecordsetChangeComplete (Requery,
    // Filter, Sort, Resync, Close): the rows are being rebuilt.
    bool resetting() const { return resetDepth_ > 0; }
    // Brings the rows in line with the recordset (rows added or removed
    // without events); repaints every row when repaint.
    void reconcile(bool repaint = false);
    // The columns were added, removed or re-pointed to other fields.
    void columnsChanged();
    // A column's caption, format or alignment changed.
    void columnChanged(int column);
    // Record selectors: which row is the grid's current row and whether it
    // has changes.
    void setSelector(int currentRow, bool editing);
    // Highlighted columns (the split's column selection); -1 for none.
    void setSelectedColumns(int first, int last);
    // Repaint one row.
    void rowChanged(int row);

    // --- QAbstractTableModel -----------------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // --- db::RecordsetListener -------------------------------------------------------------
    void WillMove(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void MoveComplete(db::EventReasonEnum adReason, const VbError* pError, db::EventStatusEnum& adStatus,
                      db::Recordset& pRecordset) override;
    void WillChangeRecord(db::EventReasonEnum adReason, int cRecords, db::EventStatusEnum& adStatus,
                          db::Recordset& pRecordset) override;
    void RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                              db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void WillChangeField(int cFields, const std::vector<db::Field>& fields, db::EventStatusEnum& adStatus,
                         db::Recordset& pRecordset) override;
    void FieldChangeComplete(int cFields, const std::vector<db::Field>& fields, const VbError* pError,
                             db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void WillChangeRecordset(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus,
                             db::Recordset& pRecordset) override;
    void RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                 db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;

private:
    void rebuildMirror();
    void dropMirror();
    void rebuildFieldMap();
    // Rows of the recordset as the mirror sees them now (plus rows added
    // through the recordset that the mirror does not show).
    int liveDataRows() const;
    bool liveAdding() const;
    int liveRecordsetRow() const;
    int storeSlots() const;
    // The store slot of a data row; -1 when none.
    int slotOfRow(int row) const;
    void invalidateCache() const;
    void noteAddedRow();
    // A row deleted through the recordset is gone from the mirror but not
    // yet from the view.
    bool deletionUnannounced() const;
    // The row's place among the mirror's rows and the extra slots; -1 for
    // the deleted row not yet announced.
    int mirrorRowOf(int row) const;
    // Takes the deleted row out of the view (deleted: the recordset's
    // Delete succeeded).
    void finishDeletion(bool deleted);

    const DataGridColumns* columns_;
    std::shared_ptr<db::Recordset> recordset_;
    std::shared_ptr<db::Recordset> mirror_;
    db::RecordsetListener* sink_ = nullptr;
    bool allowAddNew_ = false;

    // Layout as the view knows it.
    int dataRows_ = 0;
    bool pending_ = false;
    bool addRow_ = false;
    int recordsetRow_ = -1;

    // Rows the recordset added that its filter hides from the mirror: they
    // follow the mirror's rows (store slots).
    std::vector<int> extraSlots_;
    // Row and store slot of a deletion in progress (from WillChangeRecord):
    // shown at its place until the view is told it is gone.
    int deletingRow_ = -1;
    int deletingSlot_ = -1;
    bool updatingAdd_ = false;
    // Nesting of WillChangeRecordset/RecordsetChangeComplete: the model is
    // being reset while above 0.
    int resetDepth_ = 0;
    bool closing_ = false;
    // Closed through the recordset's Close: not read again until reopened
    // (a store other than closedStore_).
    bool closedByEvent_ = false;
    const void* closedStore_ = nullptr;
    // Store slots seen at the last look: rows appended to the store since
    // then that the count does not account for mean rows went elsewhere.
    int seenSlots_ = 0;
    // Field index of each grid column (-1 unbound).
    std::vector<int> fields_;

    int selectorRow_ = -1;
    bool selectorEditing_ = false;
    int selectedFirst_ = -1;
    int selectedLast_ = -1;

    mutable int cachedRow_ = -1;
    mutable int cachedSlot_ = -1;
};

} // namespace platform::controls
