#pragma once
// The rows a query returned, read into run-time values, with what is known
// of each column. Cells are kept flat, row by row.
//
// Column names: when two result columns share a name (compared without
// regard to case), each of them is named "Table.Name" after its base table,
// as Jet names them; a column without a base table keeps its name.
// columnIndex() looks names up without regard to case.

#include "platform/Variant.h"
#include "platform/db/StorageFormat.h"

#include <QHash>
#include <QString>
#include <cstddef>
#include <vector>

namespace platform::db {

// Large cell arrays go on transparent huge pages where the system offers
// them: a big result is written page by page as it is read, and faulting in
// 4 KiB pages one at a time is then the main cost of reading it.
void* allocateCellMemory(std::size_t bytes);
void releaseCellMemory(void* memory) noexcept;

template <typename T>
struct CellAllocator {
    using value_type = T;
    CellAllocator() noexcept = default;
    template <typename U>
    CellAllocator(const CellAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(allocateCellMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { releaseCellMemory(p); }
    friend bool operator==(const CellAllocator&, const CellAllocator&) noexcept { return true; }
};

using CellVector = std::vector<Variant, CellAllocator<Variant>>;

struct ColumnInfo {
    QString name;           // name in the result (after renaming duplicates)
    QString declaredType;   // as declared in the schema; empty for expressions
    ColumnKind kind = ColumnKind::Unknown;
    int definedSize = 0;    // characters for text, bytes for the other kinds
    QString baseTable;      // table the value comes from; empty for expressions
    QString baseColumn;     // its column there
    bool primaryKey = false;
    bool notNull = false;
    bool autoIncrement = false;
};

// The size ADO reports for a column of this kind (the declared length for
// text; 0 when unknown).
int definedSizeFor(ColumnKind kind, const QString& declaredType);

class ResultTable {
public:
    ResultTable() = default;
    explicit ResultTable(std::vector<ColumnInfo> columns);

    int rowCount() const { return columns_.empty() ? 0 : static_cast<int>(cells_.size() / columns_.size()); }
    int columnCount() const { return static_cast<int>(columns_.size()); }

    const std::vector<ColumnInfo>& columns() const { return columns_; }
    const ColumnInfo& column(int col) const { return columns_[static_cast<size_t>(col)]; }
    // -1 when no column has that name.
    int columnIndex(const QString& name) const;
    // Column col holds computed values: no base table, column or key.
    void setComputed(int col);

    const Variant& value(int row, int col) const { return cells_[index(row, col)]; }
    Variant& value(int row, int col) { return cells_[index(row, col)]; }

    // Row-major cells; a builder appends columnCount() values per row.
    const CellVector& cells() const { return cells_; }
    CellVector& cells() { return cells_; }
    void reserveRows(int rows) { cells_.reserve(static_cast<size_t>(rows) * columns_.size()); }
    void appendRow(std::vector<Variant> row);
    void removeRow(int row);

private:
    size_t index(int row, int col) const
    {
        return static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(col);
    }

    std::vector<ColumnInfo> columns_;
    QHash<QString, int> byName_; // case-folded name → first column with it
    CellVector cells_;
};

} // namespace platform::db
