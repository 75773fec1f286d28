#pragma once
// ADO's client-side static recordset with optimistic locking, over our
// Connection.
//
// Opening reads every row at once (RecordCount is known), values typed by
// the columns' declared types. The rows live in a store shared with the
// recordset's clones (RowStore.h): each clone has its own position, filter,
// sort and edit buffer; changes saved through one are seen by all.
// Bookmarks are Doubles, valid across clones and across Requery (rows are
// recognised by their key or row id; see RowStore.h).
//
// Position: BOF before the first row, EOF after the last; an empty
// recordset is at both. AbsolutePosition is 1-based, adPosBOF (-2) at BOF,
// adPosEOF (-3) at EOF, adPosUnknown (-1) when empty or on a row being
// added. RecordCount counts the rows the filter lets through, the row being
// added included, a deleted current row not.
//
// Writing back (Update, Delete; RecordsetWriter.h, WriteTarget.h): the
// updatable base table is the table of the result's columns (origins
// resolved through views) that gives the most columns among those whose
// rows can be found again; for
// "SELECT T.*, U.x FROM T JOIN U …" that is T. A row is found by, in this
// order: the table's whole primary key, when it is in the result; for a
// table without a primary key, a unique index whose columns are all NOT
// NULL and in the result, then the table's SQLite row id when the source
// is a plain select naming the table once (SelectWithRowId.h; the source
// is then read again with the row id, kept beside each row and never shown
// as a field), then a unique index admitting Nulls whose columns are in the
// result (a row with a Null there cannot be written: &H80040E38). A table
// whose key or row id repeats in the rows (the "one" side of a one-to-many
// join) cannot find them again and is passed over, also when a Requery
// brings the repeat; without another table the rows are numbered in order.
// Only that table's columns are written. Assigning another column (joined or computed) changes the
// edit buffer only: the value shows until the next Requery and is never
// written. A recordset without such a table, or opened adLockReadOnly, is
// read-only: assigning, AddNew and Delete raise -2147217911 "No se puede
// actualizar. La base de datos o el objeto es de sólo lectura."
// - Update of an edited row: UPDATE of the changed base columns WHERE the
//   key (or row id) equals the row's original one AND each changed column still holds
//   its original value (Null-safe). No row changed: &H80040E38 "No se
//   encuentra la fila para actualizar. Puede que algunos valores hayan
//   cambiado desde la última lectura." Joined and computed columns are not
//   re-read.
// - Update of an added row: INSERT of the assigned base columns, then the
//   row is read again through the source (defaults, computed and joined
//   columns show); it stays at the end of this recordset's rows until a
//   Requery or a new Sort. When the source no longer returns it, the values
//   assigned stay.
// - Delete: DELETE FROM the base table WHERE key (or row id) = original; no row
//   deleted: &H80040E38. The row stays current with Status adRecDBDeleted
//   (reading its fields or position: &H80040E23) until the next move.
// - The database's own refusals (duplicate key, related rows, required
//   field) come with its numbers (DbErrors.h, -2147467259) and source
//   "Microsoft JET Database Engine"; they and &H80040E38 also fill the
//   connection's Errors collection. A failed Update keeps the pending
//   changes (EditMode unchanged) to be fixed and saved again or undone.
// - Statements use bound parameters only, on the recordset's own
//   connection, so a transaction begun there covers them.
// - UpdateBatch and CancelBatch act as Update and CancelUpdate (with
//   optimistic locking nothing stays pending after Update).
//
// Assigned values are converted to the column's type (CStr, CInt, CLng,
// CDbl, CBool, CDate; Empty becomes Null); a value that does not convert
// raises &H80040E21 before any event.
//
// Events: RecordsetEvents.h states which fire for each operation.
//
// The recordset's own errors carry the source "Microsoft Cursor Engine".
// Closed: every member but State, Source, ActiveConnection, Filter, Sort,
// the cursor and lock settings, Open and Close raises 3704; Close of a
// closed recordset does nothing.
//
// The connection is not owned (unless handed to holdConnection): it must
// outlive the recordset and its clones while they are open.

#include "platform/Variant.h"
#include "platform/db/Field.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/RecordsetEvents.h"
#include "platform/db/RecordsetTypes.h"
#include "platform/db/RecordsetWriter.h"
#include "platform/db/ResultTable.h"
#include "platform/db/SortOrder.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {

class Connection;
struct RecordsetShared;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // --- Opening and closing ---------------------------------------------
    // source: Jet SQL text, or the name of a table or saved query (a bare
    // name, or any text with options adCmdTable, is read as
    // "SELECT * FROM [name]"). The cursor type is kept for reading back;
    // every recordset is a client-side static cursor. adLockReadOnly makes
    // it read-only; every other lock type is optimistic. Raises 3705 when
    // already open; the connection's errors when the statement fails.
    void Open(const QString& source, Connection& connection, int cursorType = adOpenUnspecified,
              int lockType = adLockUnspecified, int options = adCmdUnspecified);
    // Opens with Source and ActiveConnection set beforehand.
    void Open();
    // A recordset over rows already read with connection (Execute): source
    // is the statement that read them, with its parameter values (Requery
    // runs it again with them). The write-back table is found as for Open.
    static std::shared_ptr<Recordset> fromResult(Connection& connection, const QString& source, ResultTable rows,
                                                 int lockType = adLockOptimistic,
                                                 std::vector<Variant> parameters = {});
    // A read-only recordset over rows made in memory (no connection).
    static std::shared_ptr<Recordset> fromRows(const QString& source, ResultTable rows);

    void Close();
    // Keeps connection alive as long as this recordset and its clones are
    // open (for connections made for one recordset, as a data control's).
    void holdConnection(std::shared_ptr<Connection> connection);
    // Same rows, own position (first row), no filter, no sort, no listeners.
    std::shared_ptr<Recordset> Clone(int lockType = adLockUnspecified);
    // A clone limited to the given slots of the shared store, in that order
    // (chapters of hierarchical results). Filter and Sort work within them.
    std::shared_ptr<Recordset> cloneOfSlots(std::vector<int> rowSlots);
    void Requery(int options = -1);
    void Resync(int affectRecords = adAffectAll, int resyncValues = adResyncAllValues);

    // --- Plain properties --------------------------------------------------
    int State() const;
    Connection* ActiveConnection() const { return connection_; }
    void setActiveConnection(Connection* connection);
    QString Source() const { return source_; }
    void setSource(const QString& source);
    int CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(int location) { cursorLocation_ = location; }
    int CursorType() const { return cursorType_; }
    void setCursorType(int type) { cursorType_ = type; }
    int LockType() const { return lockType_; }
    void setLockType(int type) { lockType_ = type; }
    // The updatable base table; empty when read-only.
    QString baseTable() const;

    // --- Fields --------------------------------------------------------------
    FieldCollection Fields() { return FieldCollection(this); }
    Field Fields(int index);
    Field Fields(const QString& name); // 3265 when absent
    int fieldCount() const;
    // Case-insensitive; -1 when absent ("T.C" names of duplicated columns
    // first, then the part after the last ".").
    int fieldIndex(const QString& name) const;
    QString fieldName(int index) const;
    Variant value(int index) const;
    Variant value(const QString& name) const;
    void setValue(const QString& name, const Variant& value);
    // The assignment behind Field::setValue: conversion, first-change and
    // field events, buffer-only for columns outside the base table.
    void setFieldValue(int index, const Variant& value);
    Variant originalValue(int index) const;
    int fieldType(int index) const;
    int fieldDefinedSize(int index) const;
    int fieldActualSize(int index) const;
    int fieldAttributes(int index) const;

    // --- Position --------------------------------------------------------------
    bool isBOF() const;
    bool isEOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // n rows from start (adBookmarkCurrent, adBookmarkFirst, adBookmarkLast
    // as Long, or a bookmark); before the first row ends at BOF, past the
    // last at EOF.
    void Move(int n, const Variant& start = Variant());
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);
    int RecordCount() const;
    // The current row's bookmark (Variant Double); 3021 at BOF/EOF and on a
    // row being added.
    Variant Bookmark() const;
    // &H80040E0E "El marcador no es válido." for a bookmark of no row this
    // recordset shows.
    void setBookmark(const Variant& bookmark);
    // adEditNone, adEditInProgress, adEditAdd.
    int EditMode() const;
    // RecordStatusEnum of the current row: adRecUnmodified, adRecModified
    // (being edited), adRecNew (being added), adRecDBDeleted; 3021 at
    // BOF/EOF.
    int Status() const;
    // The current row's slot in the store; -1 at BOF/EOF or while adding.
    int currentSlot() const;
    // Every row of the shared store by slot, deleted ones included (slots
    // as cloneOfSlots and currentSlot use them).
    const ResultTable& storeRows() const;

    // --- Filter, Sort, Find ------------------------------------------------
    // Long 0 when none, else the text set (FilterExpression.h grammar).
    Variant Filter() const;
    // A text, or FilterGroupEnum as a number: "" and 0 (also the text "0")
    // remove the filter; other numbers raise 3001. Moves to the first row.
    void setFilter(const Variant& filter);
    QString Sort() const { return sortText_; }
    // SortOrder.h grammar; "" removes it. Moves to the first row.
    void setSort(const QString& sort);
    // Searches from start (as Move; Empty = current row) plus skipRecords
    // rows, forward or backward, for the first row meeting criteria; not
    // found: EOF (BOF backward).
    void Find(const QString& criteria, int skipRecords = 0, int searchDirection = adSearchForward,
              const Variant& start = Variant());

    // --- Editing ----------------------------------------------------------------
    void AddNew();
    void Update();
    void CancelUpdate();
    // Only adAffectCurrent (others: 3001).
    void Delete(int affectRecords = adAffectCurrent);
    void UpdateBatch(int affectRecords = adAffectAll);
    void CancelBatch(int affectRecords = adAffectAll);

    // --- Events --------------------------------------------------------------------
    // Not owned; a listener must be removed before it is destroyed.
    void addListener(RecordsetListener* listener);
    void removeListener(RecordsetListener* listener);

private:
    void initialise(std::shared_ptr<RecordsetShared> shared);
    static std::shared_ptr<RecordsetShared> makeShared(Connection* connection, const QString& source, const QString& sql,
                                              ResultTable rows, bool readOnly, std::vector<std::int64_t> rowIds = {},
                                              const QString& rowIdSql = {}, const QString& rowIdTable = {});

    void requireOpen() const;
    void requireWritable() const;
    void requireCurrentRow() const;
    void sync() const;
    // A new view on the same rows with this one's settings, its order not yet built.
    std::shared_ptr<Recordset> sharingClone(int lockType) const;
    void rebuildOrder() const;
    void purgeDeleted() const;
    bool onDeletedRow() const;
    bool passesFilter(int slot) const;
    int indexOfSlot(int slot) const;
    int resolveColumn(const QString& name) const;
    Variant convertForColumn(int column, const Variant& value) const;
    int adoTypeOf(int column) const;

    void moveToIndex(int index);
    void dropDeletedCurrent();
    int startIndexOf(const Variant& start) const;

    // Event plumbing.
    void raise(const std::function<void(RecordsetListener&)>& call);
    void bracketed(const std::function<void(RecordsetListener&, EventStatusEnum&)>& will,
                   const std::function<void(RecordsetListener&, const VbError*, EventStatusEnum&)>& complete,
                   const std::function<void()>& body);
    void withMove(EventReasonEnum reason, const std::function<void()>& body);
    void withRecord(EventReasonEnum reason, const std::function<void()>& body);
    void withField(int column, const std::function<void()>& body);
    void withRecordset(EventReasonEnum reason, const std::function<void()>& body);

    void implicitUpdate();
    void dropPendingSilently();
    void beginEdit();
    // Saves the pending row; an added one joins this view's rows.
    void writePending();
    void cancelAdd();
    // The source's rows again; with rowIds, their row ids when the rows are
    // keyed by them.
    ResultTable runSource(std::vector<std::int64_t>* rowIds = nullptr) const;

    std::shared_ptr<RecordsetShared> shared_;
    Connection* connection_ = nullptr;
    QString source_;
    int cursorType_ = adOpenUnspecified;
    int lockType_ = adLockUnspecified;
    int cursorLocation_ = adUseClient;

    // The view.
    mutable std::vector<int> order_;
    mutable int pos_ = -1; // -1 BOF, order_.size() EOF
    std::optional<std::vector<int>> universe_;
    FilterExpression filter_;
    QString filterText_;
    bool hasFilter_ = false;
    std::vector<SortKey> sortKeys_;
    QString sortText_;
    mutable std::uint64_t seenRefill_ = 0;
    mutable std::uint64_t seenDelete_ = 0;
    mutable int seenSlots_ = 0;

    // The edit buffer and its statements.
    RecordsetWriter writer_;

    std::vector<RecordsetListener*> listeners_;
    int depth_ = 0;
};

} // namespace platform::db
