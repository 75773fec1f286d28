#pragma once
// Hierarchical results in place of data-shape commands: a command tree is
// evaluated over a connection into levels of rows, where each row of a
// level may have named chapters (the rows of a child level that belong to
// it).
//
// Commands:
// - Flat(sql): the rows of a Jet SQL statement (or table/query name).
// - Group(name, child, by, aggregates): one row per distinct combination
//   of the `by` columns of the child's rows, in the order the combinations
//   first appear; each row holds those columns, then the aggregates over
//   its rows, and the chapter `name` with its rows in the child's order.
//   Text values group as Jet compares them (case-blind, trailing blanks
//   ignored); Null is a value of its own.
//   Aggregates over the group's non-Null values: Sum (a Double, added up
//   exactly: ExactDecimal.h; Null when every value is Null), Count (a Long),
//   Min and Max (Jet's order for text; Null when none); or a value of the
//   caller's worked out from the group's rows (a Double).
// - Relate(parent, relations): the parent's rows, each with one chapter per
//   relation: the relation's child rows whose columns equal the parent
//   row's on every (parentColumn, childColumn) pair, in the child's order.
//   Matching goes through a hash of the child rows (one query per level,
//   none per parent row). Null never matches; texts match as Jet compares
//   them; numbers of any numeric type match by value.
// Unknown column names raise 3265.
//
// A HierarchicalResult is one level as the caller sees it: a recordset of
// its rows (read-only; Filter, Sort, Find, RecordCount, bookmarks work on
// it) and, for the recordset's current row, its chapters. Walking a banded
// report:
//
//   for (top.recordset().MoveFirst(); !top.recordset().isEOF(); top.recordset().MoveNext()) {
//       HierarchicalResult lines = top.chapter("LINEAS");
//       for (Recordset& rs = lines.recordset(); !rs.isEOF(); rs.MoveNext()) …
//   }
//
// (MoveFirst on an empty level is harmless: it stays at BOF/EOF.)

#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::db {

class Connection;
class Recordset;
struct HierarchyCommand;

enum class AggregateFunction { Sum, Count, Min, Max };

// A group's value from its rows: rows[r][k] is the value of the k-th
// column named of the group's r-th row.
using GroupValue = std::function<Variant(const std::vector<std::vector<Variant>>& rows)>;

struct HierarchyAggregate {
    QString name;
    AggregateFunction function = AggregateFunction::Sum;
    QString column;
    // When set, the aggregate is value over these columns, in place of
    // function over column.
    QStringList columns = {};
    GroupValue value = {};
};

struct HierarchyRelation {
    QString name;
    std::shared_ptr<const HierarchyCommand> command;
    std::vector<std::pair<QString, QString>> keys; // (parent column, child column)
};

struct HierarchyCommand {
    enum class Kind { Flat, Group, Relate };
    Kind kind = Kind::Flat;
    QString sql;                                   // Flat
    QString chapterName;                           // Group
    std::shared_ptr<const HierarchyCommand> child; // Group
    QStringList by;                                // Group
    std::vector<HierarchyAggregate> aggregates;    // Group
    std::shared_ptr<const HierarchyCommand> parent;  // Relate
    std::vector<HierarchyRelation> relations;        // Relate
};

HierarchyCommand Flat(const QString& sql);
HierarchyCommand Group(const QString& chapterName, HierarchyCommand child, QStringList by,
                       std::vector<HierarchyAggregate> aggregates = {});
HierarchyRelation Relation(const QString& name, HierarchyCommand child,
                           std::vector<std::pair<QString, QString>> keys);
HierarchyCommand Relate(HierarchyCommand parent, std::vector<HierarchyRelation> relations);

class HierarchicalResult {
public:
    struct Level;

    HierarchicalResult() = default;
    HierarchicalResult(std::shared_ptr<const Level> level, std::shared_ptr<Recordset> view);

    bool isNull() const { return !view_; }
    Recordset& recordset() const { return *view_; }
    const std::shared_ptr<Recordset>& recordsetPtr() const { return view_; }
    // The chapter names of this level's rows, in command order.
    QStringList chapterNames() const;
    // The rows of chapter `name` of the recordset's current row, on their
    // first row. 3021 at BOF/EOF, 3265 for an unknown name.
    HierarchicalResult chapter(const QString& name) const;

private:
    std::shared_ptr<const Level> level_;
    std::shared_ptr<Recordset> view_;
};

// Runs every statement of the tree on connection (errors as the
// connection raises them).
HierarchicalResult evaluateHierarchy(const HierarchyCommand& command, Connection& connection);

} // namespace platform::db
