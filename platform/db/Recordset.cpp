/*
 * Gives a cursor view over a table of rows that can be shared with other views, and lets callers
 * move through it, filter, sort, search, and edit, add or delete rows. Opening a source builds a
 * RecordsetShared that holds the RowStore, the connection, the SQL and the write target; Clone and
 * cloneOfSlots hand that same state to new views. Each view keeps its own order_ (the listed slots
 * after universe, filter and sort), position pos_ and pending writer_. Views detect changes made
 * through other views by comparing the store's refill, delete and slot counters in sync(), which
 * most calls run before they use the position. Moves and changes run inside bracketed
 * Will/Complete events sent to registered listeners, and nearly every member throws ObjectClosed
 * until Open or a factory has run.
 */
#include "platform/db/Recordset.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/RecordsetShared.h"
#include "platform/db/RowStore.h"
#include "platform/db/SelectWithRowId.h"
#include "platform/db/WriteTarget.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace platform::db {

// ---------------------------------------------------------------------------
// Errors

VbError recordsetError(std::int32_t number)
{
    QString text;
    // Maps an error number to its fixed message; any number without a case here takes its text
    // from vbErrorDescription, and every result names kCursorEngineSource as its source.
    switch (number) {
    case rserr::NoCurrentRecord:
        text = QStringLiteral("BOF o EOF es True, o el actual registro se eliminó; la operación solicitada "
                              "requiere un registro actual.");
        break;
    case rserr::InvalidArgument:
        text = QStringLiteral("Los argumentos son incorrectos, están fuera del intervalo permitido o están en "
                              "conflicto con otros.");
        break;
    case rserr::ItemNotFound:
        text = QStringLiteral("No se encontró el elemento en la colección correspondiente al nombre o al ordinal "
                              "pedido.");
        break;
    case rserr::ObjectClosed:
        text = QStringLiteral("No se permite la operación cuando el objeto está cerrado.");
        break;
    // Raised by both Open overloads, setActiveConnection and setSource when the recordset already
    // holds shared state, that is, while it is open.
    case 3705:
        text = QStringLiteral("No se permite la operación cuando el objeto está abierto.");
        break;
    case rserr::OutOfStack:
        text = QStringLiteral("Espacio de pila insuficiente");
        break;
    case rserr::DeletedRow:
        text = QStringLiteral("Un identificador de fila hace referencia a una fila eliminada o marcada para "
                              "eliminar.");
        break;
    case rserr::RowNotFound:
        text = QStringLiteral("No se encuentra la fila para actualizar. Puede que algunos valores hayan cambiado "
                              "desde la última lectura.");
        break;
    case rserr::Cancelled:
        text = QStringLiteral("Se canceló la operación.");
        break;
    case rserr::BadBookmark:
        text = QStringLiteral("El marcador no es válido.");
        break;
    case rserr::MultipleStep:
        text = QStringLiteral("La operación de varios pasos generó errores. Compruebe los valores de estado.");
        break;
    case rserr::ReadOnly:
        text = QStringLiteral("No se puede actualizar. La base de datos o el objeto es de sólo lectura.");
        break;
    default:
        text = vbErrorDescription(number);
        break;
    }
    return VbError(number, text, kCursorEngineSource);
}

namespace {

// Caps how deeply event brackets may nest on one recordset; DepthGuard throws OutOfStack rather
// than let handlers that call back into the recordset recurse without bound.
constexpr int kMaxEventDepth = 64;
// Sets how many Update attempts implicitUpdate makes before it discards a pending change, for
// example when an event handler leaves a new edit pending after a save.
constexpr int kImplicitUpdateRounds = 3;

// A bare table or saved-query name ("CLIENTES", "[CONS_X-Y]").
bool isBareName(const QString& source, QString& name)
{
    const QString t = source.trimmed();
    // The bracketed form must have its first ']' as the last character, so "[A] JOIN [B]" is
    // rejected while "[CONS_X-Y]" yields CONS_X-Y; "[]" yields an empty name and is rejected.
    if (t.startsWith(u'[') && t.endsWith(u']') && t.indexOf(u']') == t.size() - 1) {
        name = t.mid(1, t.size() - 2);
        return !name.isEmpty();
    }
    // Only word characters, '$' and '-' are allowed, so any space, quote or operator, as found in
    // SQL text, makes the source count as a statement.
    static const QRegularExpression bare(QStringLiteral("^[\\w$-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    if (!bare.match(t).hasMatch())
        return false;
    // A lone keyword such as "select", in any case, is still treated as SQL and is not wrapped as
    // a table name.
    static const QStringList keywords = {QStringLiteral("SELECT"), QStringLiteral("TRANSFORM"),
                                         QStringLiteral("PARAMETERS"), QStringLiteral("WITH")};
    for (const QString& k : keywords)
        if (t.compare(k, Qt::CaseInsensitive) == 0)
            return false;
    name = t;
    return true;
}

// For table command options the source is always wrapped, even when it has spaces: "Order Lines"
// becomes "SELECT * FROM [Order Lines]". Otherwise only a bare name is wrapped, and any other text
// is returned unchanged as the SQL to run.
QString sqlForSource(const QString& source, int options)
{
    QString name;
    if (options == adCmdTable || options == adCmdTableDirect) {
        name = source.trimmed();
        // Only one outer pair of brackets is removed here, without the single-']' check that
        // isBareName makes.
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        return QStringLiteral("SELECT * FROM [") + name + QLatin1Char(']');
    }
    if (isBareName(source, name))
        return QStringLiteral("SELECT * FROM [") + name + QLatin1Char(']');
    return source;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared state

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// Builds the state that all views of one result share. baseColumn and adoTypes get one entry per
// column, where empty and 0 mean "not known yet". The write target is chosen only on an open
// connection, so with a null or closed one target.table stays empty and requireWritable refuses
// writes.
std::shared_ptr<RecordsetShared> Recordset::makeShared(Connection* connection, const QString& source,
                                                       const QString& sql, ResultTable rows, bool readOnly,
                                                       std::vector<std::int64_t> rowIds, const QString& rowIdSql,
                                                       const QString& rowIdTable)
{
    auto shared = std::make_shared<RecordsetShared>();
    shared->store = RowStore(std::move(rows), std::move(rowIds));
    shared->rowIdSql = rowIdSql;
    shared->rowIdTable = rowIdTable;
    shared->connection = connection;
    shared->source = source;
    shared->sql = sql;
    shared->readOnly = readOnly;
    shared->target.baseColumn.assign(static_cast<size_t>(shared->store.columnCount()), QString());
    shared->adoTypes.assign(static_cast<size_t>(shared->store.columnCount()), 0);
    if (connection && connection->State() == adStateOpen)
        chooseWriteTarget(*shared);
    return shared;
}

// Resets every per-view setting for new shared state. rebuildOrder must run before pos_ is set,
// because it fills order_ and records the store counters that sync later compares against.
void Recordset::initialise(std::shared_ptr<RecordsetShared> shared)
{
    shared_ = std::move(shared);
    connection_ = shared_->connection;
    source_ = shared_->source;
    universe_.reset();
    filter_ = FilterExpression();
    filterText_.clear();
    hasFilter_ = false;
    sortKeys_.clear();
    sortText_.clear();
    writer_ = RecordsetWriter();
    rebuildOrder();
    pos_ = 0;
}

// ---------------------------------------------------------------------------
// Opening and closing

void Recordset::Open(const QString& source, Connection& connection, int cursorType, int lockType, int options)
{
    // A second Open without Close is refused; other views keep their own shared state.
    if (shared_)
        throw recordsetError(3705);
    const QString sql = sqlForSource(source, options);
    const bool readOnly = lockType == adLockReadOnly;
    QString rowIdTable;
    // A row-id query is tried only for writable sources on an open connection, and rowIdSourceOf
    // may still return an empty string (with rowIdTable set through its out-parameter), in which
    // case the plain SQL is run.
    QString rowIdSql = readOnly || connection.State() != adStateOpen
                           ? QString()
                           : rowIdSourceOf(connection.database(), sql, rowIdTable);
    ResultTable rows;
    std::vector<std::int64_t> rowIds;
    if (!rowIdSql.isEmpty()) {
        // If the row-id query fails with a VbError the plain SQL is used instead; a failure of the
        // plain query itself propagates and leaves the recordset closed.
        try {
            rows = connection.query(rowIdSql);
            rowIds = takeRowIds(rows);
        } catch (const VbError&) {
            rowIdSql.clear();
        }
    }
    if (rowIdSql.isEmpty())
        rows = connection.query(sql);
    // The cursor and lock types are kept so that the parameterless Open can repeat this call; the
    // options value is not kept.
    cursorType_ = cursorType;
    lockType_ = lockType;
    auto shared = makeShared(&connection, source, sql, std::move(rows), readOnly, std::move(rowIds), rowIdSql,
                             rowIdTable);
    initialise(std::move(shared));
}

// Reopens with the connection, source, cursor and lock type kept from an earlier Open or given
// through the setters. It throws InvalidArgument when no connection was ever set, and 3705 (from
// Open) when the recordset is still open.
void Recordset::Open()
{
    if (!connection_)
        throw recordsetError(rserr::InvalidArgument);
    Open(source_, *connection_, cursorType_, lockType_);
}

// Wraps rows that were already fetched. No row ids are passed, and the parameters are kept so that
// Requery and Resync run the SQL again with the same values.
std::shared_ptr<Recordset> Recordset::fromResult(Connection& connection, const QString& source, ResultTable rows,
                                                 int lockType, std::vector<Variant> parameters)
{
    auto rs = std::make_shared<Recordset>();
    rs->cursorType_ = adOpenStatic;
    rs->lockType_ = lockType;
    auto shared = makeShared(&connection, source, sqlForSource(source, adCmdUnspecified), std::move(rows),
                             lockType == adLockReadOnly);
    shared->parameters = std::move(parameters);
    rs->initialise(std::move(shared));
    return rs;
}

// A recordset with no connection is always read-only, and its sql is the source text itself.
// runSource then returns the stored table, so Requery and Resync reuse the rows already held.
std::shared_ptr<Recordset> Recordset::fromRows(const QString& source, ResultTable rows)
{
    auto rs = std::make_shared<Recordset>();
    rs->cursorType_ = adOpenStatic;
    rs->lockType_ = adLockReadOnly;
    rs->initialise(makeShared(nullptr, source, source, std::move(rows), true));
    return rs;
}

// Closing an already closed recordset does nothing. A pending edit or add is discarded, without
// being saved, inside a Close recordset event. Other views that share the state keep it alive
// through their own shared_ptr, and listeners stay registered.
void Recordset::Close()
{
    if (!shared_)
        return;
    withRecordset(adRsnClose, [&] { dropPendingSilently(); });
    shared_.reset();
    order_.clear();
    pos_ = -1;
    universe_.reset();
    filter_ = FilterExpression();
    filterText_.clear();
    hasFilter_ = false;
    sortKeys_.clear();
    sortText_.clear();
    writer_.clear();
}

// Stores the connection in the shared state, so that it lives at least as long as any view of
// these rows.
void Recordset::holdConnection(std::shared_ptr<Connection> connection)
{
    requireOpen();
    shared_->owner = std::move(connection);
}

// The clone sees the same rows and the same universe, but not this view's filter, sort or pending
// edit, and it starts on the first row. Saves and deletes made through either view reach the other
// on its next sync.
std::shared_ptr<Recordset> Recordset::Clone(int lockType)
{
    requireOpen();
    sync();
    auto clone = sharingClone(lockType);
    clone->universe_ = universe_;
    clone->rebuildOrder();
    clone->pos_ = 0;
    return clone;
}

// The new view lists only rowSlots, in the order given unless a sort is set later. Because sync
// appends new slots only to views without a universe, rows added through other views never appear
// in such a view.
std::shared_ptr<Recordset> Recordset::cloneOfSlots(std::vector<int> rowSlots)
{
    requireOpen();
    sync();
    // Only the given slots are ordered: a chapter costs its own rows.
    auto clone = sharingClone(adLockUnspecified);
    clone->universe_ = std::move(rowSlots);
    clone->rebuildOrder();
    clone->pos_ = 0;
    return clone;
}

// Copies only the connection and the cursor settings. The filter, sort, writer, listeners and
// order start empty, so callers must set a universe if needed and call rebuildOrder.
std::shared_ptr<Recordset> Recordset::sharingClone(int lockType) const
{
    auto clone = std::make_shared<Recordset>();
    clone->shared_ = shared_;
    clone->connection_ = connection_;
    clone->source_ = source_;
    clone->cursorType_ = cursorType_;
    clone->lockType_ = lockType == adLockUnspecified ? lockType_ : lockType;
    clone->cursorLocation_ = cursorLocation_;
    return clone;
}

// Runs the source again with the stored parameters. With row-id SQL the ids are split off through
// takeRowIds and passed back through rowIds when that is non-null.
ResultTable Recordset::runSource(std::vector<std::int64_t>* rowIds) const
{
    if (!shared_->connection)
        return shared_->store.table();
    if (shared_->rowIdSql.isEmpty())
        return shared_->connection->query(shared_->sql, shared_->parameters);
    ResultTable rows = shared_->connection->query(shared_->rowIdSql, shared_->parameters);
    std::vector<std::int64_t> ids = takeRowIds(rows);
    if (rowIds)
        *rowIds = std::move(ids);
    return rows;
}

// Re-reads every row inside recordset and move events, discarding any pending change without
// saving it. Refilling the store advances its refill count, so other views restart on their first
// row at their next sync, while this view records the new count in rebuildOrder.
void Recordset::Requery(int /*options*/)
{
    requireOpen();
    withRecordset(adRsnRequery, [&] {
        withMove(adRsnRequery, [&] {
            dropPendingSilently();
            std::vector<std::int64_t> rowIds;
            ResultTable rows = runSource(&rowIds);
            // Layout is judged by column count alone: the same number of columns keeps the cached
            // types and write target.
            const bool sameLayout = rows.columnCount() == shared_->store.columnCount();
            shared_->store.refill(std::move(rows), std::move(rowIds));
            if (!sameLayout) {
                shared_->adoTypes.assign(static_cast<size_t>(shared_->store.columnCount()), 0);
                if (shared_->connection)
                    chooseWriteTarget(*shared_);
            } else if (shared_->connection && shared_->store.isKeyed() &&
                       keyRepeats(shared_->store, shared_->sql, shared_->target.table, shared_->store.keyColumns())) {
                // The rows now hold a key more than once: it no longer
                // identifies them.
                chooseWriteTarget(*shared_);
            }
            // Column positions may have moved: read Filter and Sort again.
            const auto resolve = [this](const QString& n) { return resolveColumn(n); };
            // A filter or sort that no longer parses against the new columns is cleared silently,
            // not reported, so Requery still succeeds.
            try {
                filter_ = hasFilter_ ? FilterExpression::parse(filterText_, resolve) : FilterExpression();
            } catch (const VbError&) {
                filter_ = FilterExpression();
                hasFilter_ = false;
                filterText_.clear();
            }
            try {
                sortKeys_ = parseSortText(sortText_, resolve);
            } catch (const VbError&) {
                sortKeys_.clear();
                sortText_.clear();
            }
            rebuildOrder();
            pos_ = 0;
        });
    });
}

void Recordset::Resync(int affectRecords, int /*resyncValues*/)
{
    requireOpen();
    sync();
    const int current = currentSlot();
    // With adAffectCurrent a current row is required, except while a new row is being added, where
    // currentSlot is -1 by design.
    if (affectRecords == adAffectCurrent && current < 0 && writer_.mode() != adEditAdd)
        throw recordsetError(rserr::NoCurrentRecord);
    withRecordset(adRsnResynch, [&] {
        // A pending change is discarded unless the call targets only the current row while adding,
        // in which case the unsaved new row is kept.
        if (writer_.mode() != adEditNone && (affectRecords != adAffectCurrent || current >= 0))
            dropPendingSilently();
        std::vector<std::int64_t> rowIds;
        ResultTable rows = runSource(&rowIds);
        // The fresh rows are keyed the same way as the store (by row id, or by the same key
        // columns), so that keyText values can be compared between them.
        RowStore fresh(std::move(rows), std::move(rowIds));
        RowStore& store = shared_->store;
        if (fresh.columnCount() != store.columnCount())
            throw recordsetError(rserr::InvalidArgument);
        if (store.keyedByRowId())
            fresh.setRowIdKey(store.scope());
        else
            fresh.setKeyColumns(store.keyColumns(), store.scope());
        QHash<QString, int> byKey;
        const bool keyed = store.isKeyed();
        // For duplicate key texts QHash::insert keeps the later fresh row.
        if (keyed)
            for (int r = 0; r < fresh.slotCount(); ++r)
                byKey.insert(fresh.keyText(r), r);
        auto resyncSlot = [&](int slot) {
            if (store.isDeleted(slot))
                return;
            // Unkeyed rows are matched by position: slot 5 takes fresh row 5, and slots past the
            // end of the fresh rows are marked deleted. Fresh rows that match no slot are not
            // added, and deleted slots are left alone.
            const int r = keyed ? byKey.value(store.keyText(slot), -1) : (slot < fresh.slotCount() ? slot : -1);
            if (r < 0) {
                store.markDeleted(slot);
                return;
            }
            for (int c = 0; c < store.columnCount(); ++c)
                store.setValue(slot, c, fresh.value(r, c));
        };
        if (affectRecords == adAffectCurrent) {
            if (current >= 0)
                resyncSlot(current);
        } else {
            for (int s = 0; s < store.slotCount(); ++s)
                resyncSlot(s);
        }
        // Because this runs inside the event, rows marked deleted leave this view's order before
        // RecordsetChangeComplete, except the current row, which purgeDeleted keeps. Other views
        // keep their positions, since no refill took place.
        sync();
    });
}

// ---------------------------------------------------------------------------
// Plain properties

int Recordset::State() const
{
    return shared_ ? adStateOpen : adStateClosed;
}

void Recordset::setActiveConnection(Connection* connection)
{
    // The pointer is not owned, and it can be changed only while closed.
    if (shared_)
        throw recordsetError(3705);
    connection_ = connection;
}

void Recordset::setSource(const QString& source)
{
    if (shared_)
        throw recordsetError(3705);
    source_ = source;
}

QString Recordset::baseTable() const
{
    // A read-only recordset reports no base table, even when a write target was chosen.
    return shared_ && !shared_->readOnly ? shared_->target.table : QString();
}

// ---------------------------------------------------------------------------
// View upkeep

void Recordset::requireOpen() const
{
    if (!shared_)
        throw recordsetError(rserr::ObjectClosed);
}

void Recordset::requireWritable() const
{
    requireOpen();
    // Writing needs all three: shared state that is not read-only, this view's own lock (clones
    // can differ), and a chosen target table.
    if (shared_->readOnly || lockType_ == adLockReadOnly || shared_->target.table.isEmpty())
        throw recordsetError(rserr::ReadOnly);
}

bool Recordset::passesFilter(int slot) const
{
    return !hasFilter_ || filter_.matches(shared_->store.row(slot));
}

// Lists the slots that are not deleted and pass the filter, taken from the universe in its order
// or from every slot in store order, and then sorts them if keys are set. It leaves pos_ alone, so
// callers must set it. It also records the store counters, so that sync reacts only to later
// changes.
void Recordset::rebuildOrder() const
{
    order_.clear();
    const RowStore& store = shared_->store;
    if (universe_) {
        order_.reserve(universe_->size());
        for (int s : *universe_)
            if (!store.isDeleted(s) && passesFilter(s))
                order_.push_back(s);
    } else {
        order_.reserve(static_cast<size_t>(store.slotCount()));
        for (int s = 0; s < store.slotCount(); ++s)
            if (!store.isDeleted(s) && passesFilter(s))
                order_.push_back(s);
    }
    if (!sortKeys_.empty())
        sortRows(order_, sortKeys_, [&store](int s) { return store.row(s); });
    seenRefill_ = store.refillCount();
    seenDelete_ = store.deleteCount();
    seenSlots_ = store.slotCount();
}

// Removes deleted slots from the order, but keeps the current row even if deleted, so the cursor
// stays on it until it moves. Example: order [3,7,9] with pos_ 1 on slot 7; another view deletes
// slot 3, giving order [7,9] with pos_ 0. While adding, or at EOF, the position goes to the new
// end; at BOF it stays -1.
void Recordset::purgeDeleted() const
{
    const RowStore& store = shared_->store;
    const int size = static_cast<int>(order_.size());
    const bool adding = writer_.mode() == adEditAdd;
    const int current = (!adding && pos_ >= 0 && pos_ < size) ? order_[static_cast<size_t>(pos_)] : -1;
    const bool atEnd = adding || pos_ >= size;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](int s) { return s != current && store.isDeleted(s); }),
                 order_.end());
    if (current >= 0)
        pos_ = indexOfSlot(current);
    else if (atEnd)
        pos_ = static_cast<int>(order_.size());
    else
        pos_ = -1;
    seenDelete_ = store.deleteCount();
}

// Runs three checks in a fixed order: a refill restarts the view (and loses any pending change),
// new slots are appended, and then deletions are purged. A refill returns early, because
// rebuildOrder has already taken in new and deleted slots.
void Recordset::sync() const
{
    if (!shared_)
        return;
    const RowStore& store = shared_->store;
    if (store.refillCount() != seenRefill_) {
        // Another view re-read the rows: start again on the first row.
        auto* self = const_cast<Recordset*>(this);
        self->writer_.clear();
        rebuildOrder();
        pos_ = 0;
        return;
    }
    if (store.slotCount() > seenSlots_) {
        if (!universe_) {
            // Rows added by other views are appended at the end, not placed by the sort or the
            // universe.
            for (int s = seenSlots_; s < store.slotCount(); ++s)
                if (!store.isDeleted(s) && passesFilter(s))
                    order_.push_back(s);
            // While adding, the position stays one past the last listed row, which is where the
            // new row sits.
            if (writer_.mode() == adEditAdd)
                pos_ = static_cast<int>(order_.size());
        }
        seenSlots_ = store.slotCount();
    }
    if (store.deleteCount() != seenDelete_)
        purgeDeleted();
}

int Recordset::indexOfSlot(int slot) const
{
    // A slot is at most once in the order. Unsorted and unfiltered, slot i is
    // at i; the current row is the next most likely.
    const auto size = static_cast<int>(order_.size());
    if (slot >= 0 && slot < size && order_[static_cast<size_t>(slot)] == slot)
        return slot;
    if (pos_ >= 0 && pos_ < size && order_[static_cast<size_t>(pos_)] == slot)
        return pos_;
    // Falls back to a linear search over the order.
    const auto it = std::find(order_.begin(), order_.end(), slot);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

// Returns -1 while closed, while adding, and at BOF or EOF. Because it runs sync, calling it can
// itself move the position after another view re-reads the rows.
int Recordset::currentSlot() const
{
    if (!shared_)
        return -1;
    sync();
    if (writer_.mode() == adEditAdd || pos_ < 0 || pos_ >= static_cast<int>(order_.size()))
        return -1;
    return order_[static_cast<size_t>(pos_)];
}

const ResultTable& Recordset::storeRows() const
{
    requireOpen();
    // Returns the store's whole table, without this view's filter, sort or universe.
    return shared_->store.table();
}

bool Recordset::onDeletedRow() const
{
    const int slot = currentSlot();
    // Becomes true only when the cursor sits on a row deleted after it was reached, because sync
    // keeps just the current row when it purges.
    return slot >= 0 && shared_->store.isDeleted(slot);
}

void Recordset::requireCurrentRow() const
{
    requireOpen();
    // While adding, the new row counts as current, so no check applies.
    if (writer_.mode() == adEditAdd)
        return;
    const int slot = currentSlot();
    if (slot < 0)
        throw recordsetError(rserr::NoCurrentRecord);
    if (shared_->store.isDeleted(slot))
        throw recordsetError(rserr::DeletedRow);
}

// ---------------------------------------------------------------------------
// Fields

int Recordset::fieldCount() const
{
    requireOpen();
    return shared_->store.columnCount();
}

int Recordset::resolveColumn(const QString& name) const
{
    return shared_->store.columnIndex(name);
}

int Recordset::fieldIndex(const QString& name) const
{
    requireOpen();
    int index = resolveColumn(name);
    // A qualified name that matches no column falls back to the part after the last dot, so
    // "T.Total" resolves to "Total", and -1 is returned when neither matches.
    if (index < 0) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            index = resolveColumn(name.mid(dot + 1));
    }
    return index;
}

Field Recordset::Fields(int index)
{
    requireOpen();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    // A Field keeps a pointer to this recordset and forwards every call to it, so it can be used
    // only while this object lives.
    return Field(this, index);
}

Field Recordset::Fields(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw recordsetError(rserr::ItemNotFound);
    return Field(this, index);
}

QString Recordset::fieldName(int index) const
{
    requireOpen();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    return shared_->store.columns()[static_cast<size_t>(index)].name;
}

Variant Recordset::value(int index) const
{
    requireCurrentRow();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    // During an edit or add the writer's buffer is returned, so pending assignments read back
    // before Update.
    if (writer_.mode() != adEditNone)
        return writer_.value(index);
    return shared_->store.value(currentSlot(), index);
}

Variant Recordset::value(const QString& name) const
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw recordsetError(rserr::ItemNotFound);
    return value(index);
}

void Recordset::setValue(const QString& name, const Variant& value)
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw recordsetError(rserr::ItemNotFound);
    setFieldValue(index, value);
}

Variant Recordset::originalValue(int index) const
{
    requireCurrentRow();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    // A new row has no stored values, so its original value is Null; otherwise the stored value is
    // returned, ignoring any pending edit.
    if (writer_.mode() == adEditAdd)
        return Variant::null();
    return shared_->store.value(currentSlot(), index);
}

Variant Recordset::convertForColumn(int column, const Variant& value) const
{
    // Empty and Null both become Null before any conversion.
    if (value.isEmpty() || value.isNull())
        return Variant::null();
    try {
        switch (shared_->store.columns()[static_cast<size_t>(column)].kind) {
        case ColumnKind::Text:
        case ColumnKind::Memo:
            return value.type() == VarType::String ? value : Variant(CStr(value));
        case ColumnKind::Boolean: return Variant(CBool(value));
        case ColumnKind::Byte:
        case ColumnKind::Integer: return Variant(CInt(value));
        case ColumnKind::Long: return Variant(static_cast<int>(CLng(value)));
        case ColumnKind::Double: return Variant(CDbl(value));
        case ColumnKind::Date: return Variant(CDate(value));
        case ColumnKind::Binary:
        case ColumnKind::Unknown: return value;
        }
    } catch (const VbError&) {
        throw recordsetError(rserr::MultipleStep);
    }
    return value;
}

void Recordset::setFieldValue(int index, const Variant& value)
{
    // The checks and the conversion all run before any event, so a bad index, a missing row or a
    // value that cannot be stored fails without firing events.
    requireWritable();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    requireCurrentRow();
    const Variant converted = convertForColumn(index, value);
    // beginEdit runs inside the field event body, so a cancelled WillChangeField leaves no edit
    // started; only the first change of an unedited row is wrapped in a FirstChange record event
    // as well.
    auto assign = [&] {
        withField(index, [&] {
            if (writer_.mode() == adEditNone)
                beginEdit();
            writer_.assign(index, converted);
        });
    };
    if (writer_.mode() == adEditNone)
        withRecord(adRsnFirstChange, assign);
    else
        assign();
}

int Recordset::adoTypeOf(int column) const
{
    // The cache lives in the shared state, so all views share it; 0 means "not computed yet", and
    // Requery resets it only when the column count changes.
    int& cached = shared_->adoTypes[static_cast<size_t>(column)];
    if (cached != 0)
        return cached;
    switch (shared_->store.columns()[static_cast<size_t>(column)].kind) {
    case ColumnKind::Text: cached = adVarWChar; break;
    case ColumnKind::Memo: cached = adLongVarWChar; break;
    case ColumnKind::Boolean: cached = adBoolean; break;
    case ColumnKind::Byte: cached = adUnsignedTinyInt; break;
    case ColumnKind::Integer: cached = adSmallInt; break;
    case ColumnKind::Long: cached = adInteger; break;
    case ColumnKind::Double: cached = adDouble; break;
    case ColumnKind::Date: cached = adDate; break;
    case ColumnKind::Binary: cached = adLongVarBinary; break;
    case ColumnKind::Unknown: {
        // Expressions: the type of the first value that is not Null.
        cached = adVarWChar;
        const RowStore& store = shared_->store;
        for (int s = 0; s < store.slotCount(); ++s) {
            const Variant& v = store.value(s, column);
            if (v.isNull() || v.isEmpty())
                continue;
            switch (v.type()) {
            case VarType::Integer: cached = adSmallInt; break;
            case VarType::Long: cached = adInteger; break;
            case VarType::Double: cached = adDouble; break;
            case VarType::Boolean: cached = adBoolean; break;
            case VarType::Date: cached = adDate; break;
            case VarType::Binary: cached = adLongVarBinary; break;
            default: cached = adVarWChar; break;
            }
            break;
        }
        break;
    }
    }
    return cached;
}

int Recordset::fieldType(int index) const
{
    requireOpen();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    return adoTypeOf(index);
}

int Recordset::fieldDefinedSize(int index) const
{
    const int type = fieldType(index);
    const int size = shared_->store.columns()[static_cast<size_t>(index)].definedSize;
    // A declared size wins; otherwise fixed-width types report their byte width (Double 8, Long
    // 4), text reports 255, and memo and binary report 0.
    if (size > 0)
        return size;
    switch (type) {
    case adSmallInt:
    case adBoolean: return 2;
    case adInteger: return 4;
    case adUnsignedTinyInt: return 1;
    case adDouble:
    case adDate: return 8;
    case adVarWChar: return 255;
    default: return 0;
    }
}

int Recordset::fieldActualSize(int index) const
{
    // Needs a current row, through value. Only strings and binaries report their own length; other
    // non-null values report the defined size.
    const Variant v = value(index);
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return 0;
    case VarType::String: return static_cast<int>(v.stringValue().size());
    case VarType::Binary: return static_cast<int>(v.binaryValue().size());
    default: return fieldDefinedSize(index);
    }
}

int Recordset::fieldAttributes(int index) const
{
    requireOpen();
    if (index < 0 || index >= fieldCount())
        throw recordsetError(rserr::ItemNotFound);
    const ColumnInfo& info = shared_->store.columns()[static_cast<size_t>(index)];
    int attributes = 0;
    // A column is updatable only when neither the shared state nor this view is read-only and the
    // column maps to a known base column.
    const bool writable = !shared_->readOnly && lockType_ != adLockReadOnly &&
                          !shared_->target.baseColumn[static_cast<size_t>(index)].isEmpty();
    if (writable)
        attributes |= adFldUpdatable;
    if (!info.notNull)
        attributes |= adFldIsNullable | adFldMayBeNull;
    if (info.kind == ColumnKind::Memo || info.kind == ColumnKind::Binary)
        attributes |= adFldLong;
    const auto& keys = shared_->target.keyColumns;
    if (std::find(keys.begin(), keys.end(), index) != keys.end())
        attributes |= adFldKeyColumn;
    return attributes;
}

// ---------------------------------------------------------------------------
// Position

bool Recordset::isBOF() const
{
    requireOpen();
    sync();
    // While adding, the new row is current, so both BOF and EOF read false; an empty order makes
    // both true.
    if (writer_.mode() == adEditAdd)
        return false;
    return order_.empty() || pos_ < 0;
}

bool Recordset::isEOF() const
{
    requireOpen();
    sync();
    if (writer_.mode() == adEditAdd)
        return false;
    return order_.empty() || pos_ >= static_cast<int>(order_.size());
}

int Recordset::RecordCount() const
{
    requireOpen();
    sync();
    // Example: 10 listed rows with the cursor on a row another view deleted gives 9; while adding,
    // the same 10 give 11.
    return static_cast<int>(order_.size()) - (onDeletedRow() ? 1 : 0) + (writer_.mode() == adEditAdd ? 1 : 0);
}

int Recordset::AbsolutePosition() const
{
    requireOpen();
    sync();
    // Positions are 1-based. They are unknown while adding or when no rows are listed, and the
    // BOF/EOF markers are returned off the ends.
    if (writer_.mode() == adEditAdd || order_.empty())
        return adPosUnknown;
    if (pos_ < 0)
        return adPosBOF;
    if (pos_ >= static_cast<int>(order_.size()))
        return adPosEOF;
    if (onDeletedRow())
        throw recordsetError(rserr::DeletedRow);
    return pos_ + 1;
}

Variant Recordset::Bookmark() const
{
    requireOpen();
    const int slot = currentSlot();
    if (slot < 0)
        throw recordsetError(rserr::NoCurrentRecord);
    return Variant(shared_->store.bookmarkOf(slot));
}

int Recordset::EditMode() const
{
    requireOpen();
    return writer_.mode();
}

int Recordset::Status() const
{
    requireOpen();
    if (writer_.mode() == adEditAdd)
        return adRecNew;
    const int slot = currentSlot();
    if (slot < 0)
        throw recordsetError(rserr::NoCurrentRecord);
    if (shared_->store.isDeleted(slot))
        return adRecDBDeleted;
    // Status reads Modified only while an edit is in progress; a row deleted under the cursor
    // reads as DBDeleted.
    return writer_.mode() == adEditInProgress ? adRecModified : adRecUnmodified;
}

void Recordset::moveToIndex(int index)
{
    // Only the current row can be a deleted one still listed (sync drops
    // the others): it goes once the position leaves it.
    const int size = static_cast<int>(order_.size());
    index = std::clamp(index, -1, size);
    const int deletedAt = onDeletedRow() ? pos_ : -1;
    // Example: order [4,8,6] with pos_ 1 on deleted slot 8, and a move to index 2: slot 8 is
    // erased, giving [4,6], and index 2 becomes 1, so the cursor lands on slot 6. Indexes are
    // first clamped to -1 (BOF) through size (EOF).
    if (deletedAt >= 0 && index != deletedAt) {
        order_.erase(order_.begin() + deletedAt);
        if (index > deletedAt)
            --index;
        seenDelete_ = shared_->store.deleteCount();
    }
    pos_ = index;
}

void Recordset::dropDeletedCurrent()
{
    // Used before an add begins, so that the row the add returns to is never the deleted row.
    if (!onDeletedRow())
        return;
    order_.erase(order_.begin() + pos_); // the position now holds the next row
    seenDelete_ = shared_->store.deleteCount();
}

namespace {

// The index n live rows away from index from, stepping over a deleted row
// at index deleted (the only one a view can still hold).
int stepOver(int from, int n, int deleted)
{
    // Example: from 2, n 3, deleted row at 4: the target 5 reaches past 4 and becomes 6, and the
    // live rows passed are 3, 5 and 6, so the cursor moves exactly three live rows.
    int target = from + n;
    if (deleted >= 0 && deleted != from) {
        if (n > 0 && from < deleted && target >= deleted)
            ++target;
        if (n < 0 && from > deleted && target <= deleted)
            --target;
    }
    return target;
}

} // namespace

void Recordset::MoveFirst()
{
    requireOpen();
    sync();
    withMove(adRsnMoveFirst, [&] {
        // Any pending change is saved inside the move event, and a failed save throws, so
        // MoveComplete reports the error and the cursor does not move.
        implicitUpdate();
        int target = 0;
        // Leading deleted rows are skipped, and if none is live the target becomes size, which is
        // EOF.
        while (target < static_cast<int>(order_.size()) && shared_->store.isDeleted(order_[static_cast<size_t>(target)]))
            ++target;
        moveToIndex(target);
    });
}

void Recordset::MoveLast()
{
    requireOpen();
    sync();
    withMove(adRsnMoveLast, [&] {
        implicitUpdate();
        int target = static_cast<int>(order_.size()) - 1;
        while (target >= 0 && shared_->store.isDeleted(order_[static_cast<size_t>(target)]))
            --target;
        // When no live row remains, MoveLast lands on EOF, not BOF.
        moveToIndex(target < 0 ? static_cast<int>(order_.size()) : target);
    });
}

void Recordset::MoveNext()
{
    requireOpen();
    // isEOF is false while adding, so MoveNext off a new row is allowed, and the check runs before
    // any event fires.
    if (isEOF())
        throw recordsetError(rserr::NoCurrentRecord);
    withMove(adRsnMoveNext, [&] {
        // The mode is read before implicitUpdate, because saving ends the add and leaves pos_ on
        // the saved row.
        const bool wasAdding = writer_.mode() == adEditAdd;
        implicitUpdate();
        // Off a row just added: past it, to EOF.
        moveToIndex(wasAdding ? static_cast<int>(order_.size()) : pos_ + 1);
    });
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (isBOF())
        throw recordsetError(rserr::NoCurrentRecord);
    withMove(adRsnMovePrevious, [&] {
        implicitUpdate();
        // After a saved add pos_ is on the new last row, so this moves to the row before it.
        moveToIndex(pos_ - 1);
    });
}

int Recordset::startIndexOf(const Variant& start) const
{
    // Empty or Null means the current position, even BOF or EOF.
    if (start.isEmpty() || start.isNull())
        return pos_;
    if (start.type() == VarType::Integer || start.type() == VarType::Long) {
        const int which = start.type() == VarType::Integer ? start.integerValue() : start.longValue();
        const int size = static_cast<int>(order_.size());
        switch (which) {
        case adBookmarkCurrent: return pos_;
        // If every listed row is deleted, First yields size and Last yields -1.
        case adBookmarkFirst: {
            int i = 0;
            while (i < size && shared_->store.isDeleted(order_[static_cast<size_t>(i)]))
                ++i;
            return i;
        }
        case adBookmarkLast: {
            int i = size - 1;
            while (i >= 0 && shared_->store.isDeleted(order_[static_cast<size_t>(i)]))
                --i;
            return i;
        }
        default: throw recordsetError(rserr::BadBookmark);
        }
    }
    // Any other integer is a bad bookmark; only a Double is looked up in the store, and it must
    // name a live slot listed in this view.
    if (start.type() != VarType::Double)
        throw recordsetError(rserr::BadBookmark);
    const int slot = shared_->store.slotOfBookmark(start.doubleValue());
    const int index = slot < 0 || shared_->store.isDeleted(slot) ? -1 : indexOfSlot(slot);
    if (index < 0)
        throw recordsetError(rserr::BadBookmark);
    return index;
}

void Recordset::Move(int n, const Variant& start)
{
    requireOpen();
    sync();
    // A start of Empty, Null or the integer adBookmarkCurrent counts as moving from the current
    // row.
    const bool fromCurrent = start.isEmpty() || start.isNull() ||
                             ((start.type() == VarType::Long || start.type() == VarType::Integer) &&
                              (start.type() == VarType::Long ? start.longValue() : start.integerValue()) ==
                                  adBookmarkCurrent);
    // Moving forward at EOF or backward at BOF from the current row throws before any event, while
    // n of 0 never throws here; a pending add is exempt because its position is past the end.
    if (fromCurrent && writer_.mode() != adEditAdd && ((n > 0 && isEOF()) || (n < 0 && isBOF())))
        throw recordsetError(rserr::NoCurrentRecord);
    const int base = startIndexOf(start);
    withMove(adRsnMove, [&] {
        // The deleted index is captured before the save, because moveToIndex and the save may
        // change which row is current.
        const int deleted = onDeletedRow() ? pos_ : -1;
        const bool fromNewRow = fromCurrent && writer_.mode() == adEditAdd;
        // Saving an edit leaves the rows where they are; a new row is saved
        // at the end, past every index taken before.
        implicitUpdate();
        // From a new row the step starts at the index the save left in pos_. Example: Move(-1)
        // after assigning fields saves the row at the last index k and lands on k-1.
        const int from = fromNewRow ? pos_ : base;
        moveToIndex(stepOver(from, n, deleted));
    });
}

void Recordset::setAbsolutePosition(int position)
{
    requireOpen();
    sync();
    // The count excludes a deleted current row. Example: order [a, X deleted at pos 1, c, d] with
    // position 2 gives index 1, which is at least pos_, so it becomes 2 and lands on c.
    const int count = static_cast<int>(order_.size()) - (onDeletedRow() ? 1 : 0);
    if (position < 1 || position > count)
        throw recordsetError(rserr::InvalidArgument);
    int index = position - 1;
    if (onDeletedRow() && index >= pos_)
        ++index; // step over the deleted current row
    // The slot, not the index, is kept, because the save inside the event can shift indexes.
    const int slot = order_[static_cast<size_t>(index)];
    withMove(adRsnMove, [&] {
        implicitUpdate();
        moveToIndex(indexOfSlot(slot));
    });
}

void Recordset::setBookmark(const Variant& bookmark)
{
    requireOpen();
    sync();
    // Bookmark values are accepted as Double, Long or Integer and are all looked up as doubles.
    double value = 0;
    switch (bookmark.type()) {
    case VarType::Double: value = bookmark.doubleValue(); break;
    case VarType::Long: value = bookmark.longValue(); break;
    case VarType::Integer: value = bookmark.integerValue(); break;
    default: throw recordsetError(rserr::BadBookmark);
    }
    const int slot = shared_->store.slotOfBookmark(value);
    if (slot < 0 || shared_->store.isDeleted(slot) || indexOfSlot(slot) < 0)
        throw recordsetError(rserr::BadBookmark);
    withMove(adRsnMove, [&] {
        implicitUpdate();
        // The index is looked up again after implicitUpdate, since saving a pending row can change
        // the order, and a row gone by then is still a bad bookmark.
        const int index = indexOfSlot(slot);
        if (index < 0)
            throw recordsetError(rserr::BadBookmark);
        moveToIndex(index);
    });
}

// ---------------------------------------------------------------------------
// Filter, Sort, Find

Variant Recordset::Filter() const
{
    // With no filter the integer adFilterNone is returned, not an empty string.
    if (!hasFilter_)
        return Variant(static_cast<int>(adFilterNone));
    return Variant(filterText_);
}

void Recordset::setFilter(const Variant& filter)
{
    requireOpen();
    FilterExpression parsed;
    QString text;
    bool clear = false;
    switch (filter.type()) {
    case VarType::Empty:
    case VarType::Null: clear = true; break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double: {
        // Only the number 0 clears the filter; any other number is an invalid argument.
        const double number = filter.type() == VarType::Double
                                   ? filter.doubleValue()
                                   : (filter.type() == VarType::Long ? filter.longValue() : filter.integerValue());
        if (number != 0)
            throw recordsetError(rserr::InvalidArgument);
        clear = true;
        break;
    }
    case VarType::String:
        text = filter.stringValue();
        // An empty string or "0" (spaces ignored) clears the filter; any other text is parsed
        // before any event, so a syntax error throws with nothing changed.
        if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String("0")) {
            clear = true;
        } else {
            parsed = FilterExpression::parse(text, [this](const QString& n) { return resolveColumn(n); });
        }
        break;
    default: throw recordsetError(rserr::InvalidArgument);
    }
    withRecordset(adRsnMove, [&] {
        withMove(adRsnMove, [&] {
            // A pending change is saved before the new filter applies, and the cursor then goes to
            // index 0, which is EOF when nothing passes.
            implicitUpdate();
            filter_ = clear ? FilterExpression() : parsed;
            filterText_ = clear ? QString() : text;
            hasFilter_ = !clear;
            rebuildOrder();
            pos_ = 0;
        });
    });
}

void Recordset::setSort(const QString& sort)
{
    requireOpen();
    // Parsing runs before the events, so a bad sort string throws with the old sort kept; an empty
    // key list clears the stored text.
    std::vector<SortKey> keys = parseSortText(sort, [this](const QString& n) { return resolveColumn(n); });
    withRecordset(adRsnMove, [&] {
        withMove(adRsnMove, [&] {
            implicitUpdate();
            sortKeys_ = keys;
            sortText_ = keys.empty() ? QString() : sort;
            rebuildOrder();
            pos_ = 0;
        });
    });
}

void Recordset::Find(const QString& criteria, int skipRecords, int searchDirection, const Variant& start)
{
    requireOpen();
    sync();
    // The criteria are parsed before any event fires, so a bad expression changes nothing.
    const FilterExpression condition =
        FilterExpression::parse(criteria, [this](const QString& n) { return resolveColumn(n); });
    const bool backward = searchDirection == adSearchBackward;
    const int base = startIndexOf(start);
    // The starting row is remembered by slot, so that its index can be found again after
    // implicitUpdate has saved a pending change.
    const int baseSlot = base >= 0 && base < static_cast<int>(order_.size()) ? order_[static_cast<size_t>(base)] : -1;
    withMove(adRsnMove, [&] {
        implicitUpdate();
        const int size = static_cast<int>(order_.size());
        int from = baseSlot >= 0 ? indexOfSlot(baseSlot) : base;
        // From BOF forward the search starts at the first row; from EOF
        // backward at the last.
        if (from < 0 && !backward)
            from = 0;
        if (from >= size && backward)
            from = size - 1;
        // skipRecords 0 includes the starting row itself; with skip 1 backward from index 5, the
        // search begins at index 4.
        int i = from + (backward ? -skipRecords : skipRecords);
        const RowStore& store = shared_->store;
        int found = -1;
        for (; i >= 0 && i < size; i += backward ? -1 : 1) {
            const int s = order_[static_cast<size_t>(i)];
            if (!store.isDeleted(s) && condition.matches(store.row(s))) {
                found = i;
                break;
            }
        }
        // A failed search leaves the cursor at BOF when searching backward and at EOF when
        // searching forward.
        moveToIndex(found >= 0 ? found : (backward ? -1 : size));
    });
}

// ---------------------------------------------------------------------------
// Editing

void Recordset::beginEdit()
{
    const int slot = currentSlot();
    // The writer starts from a copy of the current row, so fields not assigned keep their stored
    // values; callers must ensure a current row exists.
    writer_.beginEdit(shared_->store.row(slot), shared_->store.columnCount());
}

void Recordset::dropPendingSilently()
{
    // No events fire here. An add returns the cursor to the row that was current when AddNew
    // began, or to EOF when that row is no longer listed.
    if (writer_.mode() == adEditAdd) {
        writer_.clear();
        const int index = writer_.returnSlot() >= 0 ? indexOfSlot(writer_.returnSlot()) : -1;
        pos_ = index >= 0 ? index : static_cast<int>(order_.size());
        return;
    }
    writer_.clear();
}

void Recordset::implicitUpdate()
{
    // A failed Update throws out of this loop, so the caller's event reports the error; only a
    // change still pending after every round is discarded.
    for (int round = 0; round < kImplicitUpdateRounds && writer_.mode() != adEditNone; ++round) {
        if (writer_.mode() == adEditAdd && !writer_.anyAssigned()) {
            // A new row nobody wrote to is dropped, not inserted.
            dropPendingSilently();
            return;
        }
        Update();
    }
    if (writer_.mode() != adEditNone)
        dropPendingSilently();
}

void Recordset::AddNew()
{
    // Writability is checked before any event, so AddNew on a read-only view throws without firing
    // WillMove.
    requireWritable();
    sync();
    withMove(adRsnAddNew, [&] {
        implicitUpdate();
        withRecord(adRsnAddNew, [&] {
            dropDeletedCurrent();
            // The slot current before the add is kept as the place to return to if the add is
            // cancelled; it is -1 at BOF or EOF.
            writer_.beginAdd(shared_->store.columnCount(), currentSlot());
            pos_ = static_cast<int>(order_.size());
        });
    });
}

void Recordset::Update()
{
    requireOpen();
    sync();
    // With nothing pending, Update returns without firing events.
    if (writer_.mode() == adEditNone)
        return;
    withRecord(adRsnUpdate, [&] { writePending(); });
}

void Recordset::UpdateBatch(int /*affectRecords*/)
{
    // The affectRecords argument is ignored, and only this view's single pending change is saved.
    Update();
}

void Recordset::CancelUpdate()
{
    requireOpen();
    sync();
    if (writer_.mode() == adEditNone)
        return;
    if (writer_.mode() == adEditAdd) {
        cancelAdd();
        return;
    }
    // A discarded edit leaves the cursor on its row, while a cancelled add returns to the row it
    // began from.
    withRecord(adRsnUndoUpdate, [&] { writer_.clear(); });
}

void Recordset::CancelBatch(int /*affectRecords*/)
{
    CancelUpdate();
}

void Recordset::cancelAdd()
{
    withRecord(adRsnUndoAddNew, [&] { dropPendingSilently(); });
}

void Recordset::Delete(int affectRecords)
{
    requireOpen();
    if (affectRecords != adAffectCurrent)
        throw recordsetError(rserr::InvalidArgument);
    sync();
    // While adding, Delete only cancels the new row, so it needs neither writability nor a stored
    // row.
    if (writer_.mode() == adEditAdd) {
        cancelAdd();
        return;
    }
    requireWritable();
    requireCurrentRow();
    const int slot = currentSlot();
    withRecord(adRsnDelete, [&] {
        if (writer_.mode() != adEditNone)
            dropPendingSilently();
        RecordsetWriter::deleteRow(*shared_, slot);
        // Recording the delete count keeps sync from purging this row, so the cursor stays on the
        // deleted row until it moves, and onDeletedRow then reads true.
        seenDelete_ = shared_->store.deleteCount();
    });
}

void Recordset::writePending()
{
    if (writer_.mode() != adEditAdd) {
        // An edit is saved onto the current slot in the shared store.
        writer_.saveEdit(*shared_, currentSlot());
        return;
    }
    // A saved add is appended to this view's order without applying the filter or sort, and
    // seenSlots_ is advanced so that sync does not append it twice. Unrestricted views pick it up
    // at their next sync.
    const int slot = writer_.saveAdd(*shared_);
    order_.push_back(slot);
    seenSlots_ = shared_->store.slotCount();
    pos_ = static_cast<int>(order_.size()) - 1;
}

// ---------------------------------------------------------------------------
// Events

void Recordset::addListener(RecordsetListener* listener)
{
    // Null and duplicate listeners are ignored, and the pointers are not owned.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Recordset::removeListener(RecordsetListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Recordset::raise(const std::function<void(RecordsetListener&)>& call)
{
    // Iterating a copy lets handlers add or remove listeners during an event. Removed ones are
    // skipped, and ones added now are first called on the next event.
    const std::vector<RecordsetListener*> snapshot = listeners_;
    for (RecordsetListener* listener : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            call(*listener);
}

namespace {

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth)
    {
        // It throws before incrementing, and a destructor does not run when its constructor
        // throws, so the depth stays balanced.
        if (depth_ >= kMaxEventDepth)
            throw recordsetError(rserr::OutOfStack);
        ++depth_;
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

} // namespace

// Raises a Will event, runs body unless a handler cancelled, then raises the
// matching Complete event with the outcome (cancelled and failed calls throw
// after it).
void Recordset::bracketed(const std::function<void(RecordsetListener&, EventStatusEnum&)>& will,
                          const std::function<void(RecordsetListener&, const VbError*, EventStatusEnum&)>& complete,
                          const std::function<void()>& body)
{
    DepthGuard guard(depth_);
    // Every handler receives the same status, so any one of them can set Cancel, and later
    // handlers see it.
    EventStatusEnum status = adStatusOK;
    raise([&](RecordsetListener& l) { will(l, status); });
    const auto finish = [&](const VbError* error) {
        EventStatusEnum done = error ? adStatusErrorsOccurred : adStatusOK;
        raise([&](RecordsetListener& l) { complete(l, error, done); });
    };
    // A cancelled call still raises its Complete event, with a Cancelled error, before it throws.
    if (status == adStatusCancel) {
        const VbError error = recordsetError(rserr::Cancelled);
        finish(&error);
        throw error;
    }
    // Only VbError is caught, so other exceptions leave without a Complete event.
    try {
        body();
    } catch (const VbError& error) {
        finish(&error);
        throw;
    }
    finish(nullptr);
}

void Recordset::withMove(EventReasonEnum reason, const std::function<void()>& body)
{
    bracketed([&](RecordsetListener& l, EventStatusEnum& status) { l.WillMove(reason, status, *this); },
              [&](RecordsetListener& l, const VbError* error, EventStatusEnum& status) {
                  l.MoveComplete(reason, error, status, *this);
              },
              body);
}

void Recordset::withRecord(EventReasonEnum reason, const std::function<void()>& body)
{
    // Record events always report one affected record.
    bracketed([&](RecordsetListener& l, EventStatusEnum& status) { l.WillChangeRecord(reason, 1, status, *this); },
              [&](RecordsetListener& l, const VbError* error, EventStatusEnum& status) {
                  l.RecordChangeComplete(reason, 1, error, status, *this);
              },
              body);
}

void Recordset::withField(int column, const std::function<void()>& body)
{
    // Field events pass a one-element list for the changed column.
    const std::vector<Field> fields{Field(this, column)};
    bracketed([&](RecordsetListener& l, EventStatusEnum& status) { l.WillChangeField(1, fields, status, *this); },
              [&](RecordsetListener& l, const VbError* error, EventStatusEnum& status) {
                  l.FieldChangeComplete(1, fields, error, status, *this);
              },
              body);
}

void Recordset::withRecordset(EventReasonEnum reason, const std::function<void()>& body)
{
    bracketed([&](RecordsetListener& l, EventStatusEnum& status) { l.WillChangeRecordset(reason, status, *this); },
              [&](RecordsetListener& l, const VbError* error, EventStatusEnum& status) {
                  l.RecordsetChangeComplete(reason, error, status, *this);
              },
              body);
}

// ---------------------------------------------------------------------------
// Field and FieldCollection

QString Field::Name() const
{
    return recordset_->fieldName(index_);
}

Variant Field::Value() const
{
    // The value is read from the recordset on each call, so it follows the cursor at call time,
    // including any pending edit.
    return recordset_->value(index_);
}

void Field::setValue(const Variant& value) const
{
    recordset_->setFieldValue(index_, value);
}

Variant Field::OriginalValue() const
{
    return recordset_->originalValue(index_);
}

Variant Field::UnderlyingValue() const
{
    // Returns the same value as OriginalValue: the one held in the shared store, not a fresh read
    // from the database.
    return recordset_->originalValue(index_);
}

int Field::Type() const
{
    return recordset_->fieldType(index_);
}

int Field::DefinedSize() const
{
    return recordset_->fieldDefinedSize(index_);
}

int Field::ActualSize() const
{
    return recordset_->fieldActualSize(index_);
}

int Field::Attributes() const
{
    return recordset_->fieldAttributes(index_);
}

int FieldCollection::Count() const
{
    // The collection forwards each call to the recordset, so its count and items match the open
    // recordset's current columns.
    return recordset_->fieldCount();
}

Field FieldCollection::Item(int index) const
{
    return recordset_->Fields(index);
}

Field FieldCollection::Item(const QString& name) const
{
    return recordset_->Fields(name);
}

} // namespace platform::db
