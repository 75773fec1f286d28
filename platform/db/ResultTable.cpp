#include "platform/db/ResultTable.h"

#include <cassert>
#include <cstdlib>
#include <iterator>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform::db {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kHugeFrom = std::size_t(4) << 20;
} // namespace

void* allocateCellMemory(std::size_t bytes)
{
    void* memory = nullptr;
    if (bytes >= kHugeFrom) {
        const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        memory = std::aligned_alloc(kHugePage, rounded);
#ifdef __linux__
        if (memory)
            madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    } else {
        memory = std::malloc(bytes > 0 ? bytes : 1);
    }
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void releaseCellMemory(void* memory) noexcept { std::free(memory); }

int definedSizeFor(ColumnKind kind, const QString& declaredType)
{
    switch (kind) {
    case ColumnKind::Text: {
        const int length = declaredTextLength(declaredType);
        return length > 0 ? length : 255;
    }
    case ColumnKind::Memo: return 536870910;
    case ColumnKind::Boolean: return 2;
    case ColumnKind::Byte: return 1;
    case ColumnKind::Integer: return 2;
    case ColumnKind::Long: return 4;
    case ColumnKind::Double: return 8;
    case ColumnKind::Date: return 8;
    case ColumnKind::Binary: return 1073741823;
    case ColumnKind::Unknown: return 0;
    }
    return 0;
}

ResultTable::ResultTable(std::vector<ColumnInfo> columns) : columns_(std::move(columns))
{
    QHash<QString, int> seen;
    for (const auto& column : columns_)
        ++seen[column.name.toCaseFolded()];
    for (auto& column : columns_) {
        if (seen.value(column.name.toCaseFolded()) > 1 && !column.baseTable.isEmpty())
            column.name = column.baseTable + QLatin1Char('.') + column.name;
    }
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        const QString key = columns_[static_cast<size_t>(i)].name.toCaseFolded();
        if (!byName_.contains(key))
            byName_.insert(key, i);
    }
}

int ResultTable::columnIndex(const QString& name) const
{
    return byName_.value(name.toCaseFolded(), -1);
}

void ResultTable::appendRow(std::vector<Variant> row)
{
    assert(row.size() == columns_.size());
    cells_.insert(cells_.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
}

void ResultTable::removeRow(int row)
{
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
    cells_.erase(first, first + static_cast<std::ptrdiff_t>(columns_.size()));
}

void ResultTable::setComputed(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    ColumnInfo& info = columns_[static_cast<size_t>(col)];
    info.baseTable.clear();
    info.baseColumn.clear();
    info.primaryKey = false;
    info.notNull = false;
    info.autoIncrement = false;
}

} // namespace platform::db
