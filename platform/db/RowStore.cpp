#include "platform/db/RowStore.h"

#include "platform/db/StorageFormat.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <unordered_set>

namespace platform::db {

namespace {

// Process-wide bookmarks of keyed rows: scope + key text → bookmark.
class BookmarkRegistry {
public:
    static BookmarkRegistry& instance()
    {
        static BookmarkRegistry registry;
        return registry;
    }

    double bookmarkFor(const QString& key)
    {
        QMutexLocker lock(&mutex_);
        auto it = ids_.constFind(key);
        if (it != ids_.constEnd())
            return it.value();
        const double id = next_++;
        ids_.insert(key, id);
        return id;
    }

    double fresh()
    {
        QMutexLocker lock(&mutex_);
        return next_++;
    }

    void move(const QString& oldKey, const QString& newKey, double id)
    {
        QMutexLocker lock(&mutex_);
        auto it = ids_.find(oldKey);
        if (it != ids_.end() && it.value() == id)
            ids_.erase(it);
        ids_.insert(newKey, id);
    }

private:
    QMutex mutex_;
    QHash<QString, double> ids_;
    double next_ = 1e9 + 1;
};

void appendKeyPart(QString& out, const Variant& v)
{
    out += QChar(0x1F);
    switch (v.type()) {
    case VarType::String: out += u's'; out += v.stringValue(); break;
    case VarType::Integer: out += u'n'; out += QString::number(v.integerValue()); break;
    case VarType::Long: out += u'n'; out += QString::number(v.longValue()); break;
    case VarType::Double: out += u'n'; out += QString::number(v.doubleValue(), 'g', 17); break;
    case VarType::Boolean: out += u'n'; out += v.boolValue() ? u'1' : u'0'; break;
    case VarType::Date: out += u'd'; out += isoDateText(v.dateValue()); break;
    case VarType::Binary: out += u'b'; out += QString::fromLatin1(v.binaryValue().toHex()); break;
    default: out += u'?'; break;
    }
}

} // namespace

RowStore::RowStore(ResultTable table, std::vector<std::int64_t> rowIds)
    : table_(std::move(table)), rowIds_(std::move(rowIds))
{
    deleted_.assign(static_cast<size_t>(table_.rowCount()), 0);
    bookmarks_.assign(static_cast<size_t>(table_.rowCount()), 0.0);
    if (!rowIds_.empty())
        rowIds_.resize(static_cast<size_t>(table_.rowCount()), 0);
}

void RowStore::markDeleted(int slot)
{
    if (!deleted_[static_cast<size_t>(slot)]) {
        deleted_[static_cast<size_t>(slot)] = 1;
        ++deleteCount_;
    }
}

int RowStore::appendRow(std::vector<Variant> values, std::int64_t rowId)
{
    table_.appendRow(std::move(values));
    deleted_.push_back(0);
    bookmarks_.push_back(0.0);
    if (!rowIds_.empty() || rowId != 0) {
        rowIds_.resize(static_cast<size_t>(table_.rowCount()) - 1, 0);
        rowIds_.push_back(rowId);
    }
    const int slot = slotCount() - 1;
    if (reverseComplete_)
        bookmarkOf(slot);
    return slot;
}

void RowStore::refill(ResultTable table, std::vector<std::int64_t> rowIds)
{
    table_ = std::move(table);
    rowIds_ = std::move(rowIds);
    if (!rowIds_.empty())
        rowIds_.resize(static_cast<size_t>(table_.rowCount()), 0);
    deleted_.assign(static_cast<size_t>(table_.rowCount()), 0);
    bookmarks_.assign(static_cast<size_t>(table_.rowCount()), 0.0);
    slotOfBookmark_.clear();
    reverseComplete_ = false;
    ++refillCount_;
}

std::int64_t RowStore::rowId(int slot) const
{
    return static_cast<size_t>(slot) < rowIds_.size() ? rowIds_[static_cast<size_t>(slot)] : 0;
}

void RowStore::setRowIdKey(const QString& scope)
{
    setKeyColumns({}, scope);
    byRowId_ = true;
}

void RowStore::setKeyColumns(std::vector<int> columns, const QString& scope)
{
    keyColumns_ = std::move(columns);
    byRowId_ = false;
    scope_ = scope;
    bookmarks_.assign(bookmarks_.size(), 0.0);
    slotOfBookmark_.clear();
    reverseComplete_ = false;
}

bool RowStore::keysRepeat(const std::vector<int>& columns) const
{
    if (columns.empty()) {
        std::unordered_set<std::int64_t> seen;
        for (const std::int64_t id : rowIds_)
            if (id != 0 && !seen.insert(id).second)
                return true;
        return false;
    }
    QSet<QString> seen;
    for (int s = 0; s < slotCount(); ++s) {
        QString text;
        bool hasNull = false;
        for (int c : columns) {
            hasNull = hasNull || value(s, c).isNull() || value(s, c).isEmpty();
            appendKeyPart(text, value(s, c));
        }
        if (hasNull)
            continue;
        const qsizetype before = seen.size();
        seen.insert(text);
        if (seen.size() == before)
            return true;
    }
    return false;
}

QString RowStore::keyText(int slot) const
{
    if (byRowId_)
        return scope_ + QChar(0x1F) + u'r' + QString::number(rowId(slot));
    if (keyColumns_.empty())
        return {};
    QString out = scope_;
    for (int c : keyColumns_)
        appendKeyPart(out, value(slot, c));
    return out;
}

double RowStore::bookmarkOf(int slot)
{
    double& b = bookmarks_[static_cast<size_t>(slot)];
    if (b == 0.0) {
        if (byRowId_) {
            b = rowId(slot) == 0 ? BookmarkRegistry::instance().fresh()
                                 : BookmarkRegistry::instance().bookmarkFor(keyText(slot));
        } else if (keyColumns_.empty()) {
            b = slot + 1;
        } else {
            bool hasNull = false;
            for (int c : keyColumns_)
                hasNull = hasNull || value(slot, c).isNull() || value(slot, c).isEmpty();
            b = hasNull ? BookmarkRegistry::instance().fresh() : BookmarkRegistry::instance().bookmarkFor(keyText(slot));
        }
        const int holder = slotOfBookmark_.value(b, -1);
        if (holder >= 0 && holder != slot && !isDeleted(holder))
            b = BookmarkRegistry::instance().fresh();
        slotOfBookmark_.insert(b, slot);
    }
    return b;
}

int RowStore::slotOfBookmark(double bookmark)
{
    if (!reverseComplete_) {
        for (int s = 0; s < slotCount(); ++s)
            bookmarkOf(s);
        reverseComplete_ = true;
    }
    return slotOfBookmark_.value(bookmark, -1);
}

void RowStore::rekey(int slot, const QString& oldKeyText)
{
    if (keyColumns_.empty())
        return; // row ids do not change with an update
    const QString newKey = keyText(slot);
    if (newKey == oldKeyText)
        return;
    const double b = bookmarkOf(slot);
    BookmarkRegistry::instance().move(oldKeyText, newKey, b);
}

} // namespace platform::db
