/*
 * Evaluates a tree of hierarchy commands into a tree of Levels. Flat runs SQL; Group evaluates its
 * child and builds one row per distinct key with aggregates; Relate evaluates a parent and each
 * child and maps each parent row to its matching child rows. Each Level holds all its rows as a
 * Recordset and, per chapter, a table from parent slot to child slots. HierarchicalResult pairs a
 * shared Level with a view recordset, and chapter() uses the view's current slot to build a new
 * view of just that row's child rows.
 */
#include "platform/db/Hierarchy.h"

#include "platform/ExactDecimal.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"
#include "platform/db/Recordset.h"
#include "platform/db/SortOrder.h"

#include <QHash>
#include <QRegularExpression>

namespace platform::db {

struct HierarchicalResult::Level {
    struct Chapter {
        QString name;
        std::shared_ptr<const Level> child;
        // Indexed by the slot of a row in the parent level's rows; each entry lists slots in the
        // child's rows.
        std::vector<std::vector<int>> slotsOfParent; // by parent slot
    };
    std::shared_ptr<Recordset> rows; // every row of the level
    std::vector<Chapter> chapters;
};

using Level = HierarchicalResult::Level;

namespace {

// The text that makes equal values equal: Jet's text equality, numbers by
// value whatever their type.
void appendMatchKey(QString& out, const Variant& v)
{
    // A separator before each value keeps multi-column keys from running together, and the type
    // letter keeps the text "1" apart from the number 1.
    out += QChar(0x1F);
    switch (v.type()) {
    case VarType::String: out += u's'; out += jetTextFoldKey(v.stringValue()); break;
    // 'g' with 17 digits writes each double exactly, and Integer 5 and Double 5.0 both give "n5",
    // so they fall in one group.
    case VarType::Integer: out += u'n'; out += QString::number(double(v.integerValue()), 'g', 17); break;
    case VarType::Long: out += u'n'; out += QString::number(double(v.longValue()), 'g', 17); break;
    case VarType::Double: out += u'n'; out += QString::number(v.doubleValue(), 'g', 17); break;
    case VarType::Boolean: out += u'n'; out += v.boolValue() ? QStringLiteral("-1") : QStringLiteral("0"); break;
    case VarType::Date: out += u'd'; out += QString::number(v.dateValue().serial(), 'g', 17); break;
    case VarType::Binary: out += u'b'; out += QString::fromLatin1(v.binaryValue().toHex()); break;
    // All remaining types, Null and Empty included, share the tag '0', so rows with Null keys
    // group together.
    default: out += u'0'; break;
    }
}

int columnOf(const ResultTable& table, const QString& name)
{
    int index = table.columnIndex(name);
    if (index < 0) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            index = table.columnIndex(name.mid(dot + 1));
    }
    if (index < 0)
        throw recordsetError(rserr::ItemNotFound);
    return index;
}

std::shared_ptr<Level> evaluate(const HierarchyCommand& command, Connection& connection);

std::shared_ptr<Level> evaluateFlat(const HierarchyCommand& command, Connection& connection)
{
    auto level = std::make_shared<Level>();
    QString sql = command.sql;
    const QString t = sql.trimmed();
    // A text without blanks is taken as a table name: "Orders" runs SELECT * FROM [Orders], and
    // "[Orders]" has its brackets stripped first.
    if (!t.isEmpty() && !t.contains(QRegularExpression(QStringLiteral("\\s"))))
        sql = QStringLiteral("SELECT * FROM [") + (t.startsWith(u'[') ? t.mid(1, t.size() - 2) : t) + u']';
    level->rows = Recordset::fromRows(command.sql, connection.query(sql));
    return level;
}

Variant aggregate(AggregateFunction function, const ResultTable& rows, const std::vector<int>& rowSlots, int column)
{
    int count = 0;
    ExactDecimal sum;
    Variant best = Variant::null();
    for (int s : rowSlots) {
        const Variant& v = rows.value(s, column);
        // Null and Empty are skipped by every function, so Count counts values and a group with
        // none sums to Null.
        if (v.isNull() || v.isEmpty())
            continue;
        ++count;
        switch (function) {
        case AggregateFunction::Sum:
            switch (v.type()) {
            case VarType::Integer: sum += ExactDecimal::fromDouble(v.integerValue()); break;
            case VarType::Long: sum += ExactDecimal::fromDouble(v.longValue()); break;
            case VarType::Double: sum += ExactDecimal::fromDouble(v.doubleValue()); break;
            case VarType::Boolean: sum += ExactDecimal::fromDouble(v.boolValue() ? -1 : 0); break;
            case VarType::Date: sum += ExactDecimal::fromDouble(v.dateValue().serial()); break;
            case VarType::String: {
                bool ok = false;
                // A text that is no number has already been counted, so a Sum over only such texts
                // gives 0, not Null.
                const double d = v.stringValue().toDouble(&ok);
                if (ok)
                    sum += ExactDecimal::fromDouble(d);
                break;
            }
            default: break;
            }
            break;
        case AggregateFunction::Min:
            // best stays Null until a first value, since Null values never reach this point.
            if (best.isNull() || compareSortValues(v, best) < 0)
                best = v;
            break;
        case AggregateFunction::Max:
            if (best.isNull() || compareSortValues(v, best) > 0)
                best = v;
            break;
        case AggregateFunction::Count: break;
        }
    }
    switch (function) {
    case AggregateFunction::Sum: return count == 0 ? Variant::null() : Variant(sum.toDouble());
    case AggregateFunction::Count: return Variant(count);
    // Min and Max give Null when the group had no values.
    default: return best;
    }
}

std::shared_ptr<Level> evaluateGroup(const HierarchyCommand& command, Connection& connection)
{
    const std::shared_ptr<Level> child = evaluate(*command.child, connection);
    const ResultTable& rows = child->rows->storeRows();

    std::vector<int> byColumns;
    for (const QString& name : command.by)
        byColumns.push_back(columnOf(rows, name));
    // Per aggregate: its column, or those its value reads.
    std::vector<int> aggregateColumns;
    std::vector<std::vector<int>> valueColumns;
    for (const HierarchyAggregate& a : command.aggregates) {
        std::vector<int> read;
        for (const QString& name : a.columns)
            read.push_back(columnOf(rows, name));
        valueColumns.push_back(std::move(read));
        // A value aggregate gets -1 here, as it reads its valueColumns instead.
        aggregateColumns.push_back(a.value ? -1 : columnOf(rows, a.column));
    }

    std::vector<std::vector<int>> groups;
    std::vector<int> firstSlot;
    QHash<QString, int> groupOfKey;
    // Groups are numbered in order of first appearance, and each group's slots are in ascending
    // order.
    for (int s = 0; s < rows.rowCount(); ++s) {
        QString key;
        for (int c : byColumns)
            appendMatchKey(key, rows.value(s, c));
        auto it = groupOfKey.constFind(key);
        int g;
        if (it == groupOfKey.constEnd()) {
            g = static_cast<int>(groups.size());
            groupOfKey.insert(key, g);
            groups.emplace_back();
            firstSlot.push_back(s);
        } else {
            g = it.value();
        }
        groups[static_cast<size_t>(g)].push_back(s);
    }

    std::vector<ColumnInfo> columns;
    for (int c : byColumns) {
        ColumnInfo info = rows.column(c);
        // A grouped row stands for many base rows, so it is tied to no base column and is no key.
        info.baseTable.clear();
        info.baseColumn.clear();
        info.primaryKey = false;
        info.autoIncrement = false;
        columns.push_back(info);
    }
    for (size_t i = 0; i < command.aggregates.size(); ++i) {
        ColumnInfo info;
        info.name = command.aggregates[i].name;
        if (command.aggregates[i].value) {
            // A computed value column is typed Double whatever its function returns.
            info.kind = ColumnKind::Double;
        } else {
            const ColumnInfo& source = rows.column(aggregateColumns[i]);
            switch (command.aggregates[i].function) {
            case AggregateFunction::Sum: info.kind = ColumnKind::Double; break;
            case AggregateFunction::Count: info.kind = ColumnKind::Long; break;
            default:
                info.kind = source.kind;
                info.declaredType = source.declaredType;
                break;
            }
        }
        info.definedSize = definedSizeFor(info.kind, info.declaredType);
        columns.push_back(info);
    }

    ResultTable table(std::move(columns));
    table.reserveRows(static_cast<int>(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        std::vector<Variant> row;
        row.reserve(byColumns.size() + aggregateColumns.size());
        // Rows with equal keys may be written differently; the group shows the first row's values.
        for (int c : byColumns)
            row.push_back(rows.value(firstSlot[g], c));
        for (size_t i = 0; i < aggregateColumns.size(); ++i) {
            const HierarchyAggregate& a = command.aggregates[i];
            if (!a.value) {
                row.push_back(aggregate(a.function, rows, groups[g], aggregateColumns[i]));
                continue;
            }
            // The value function gets one vector per row of the group, each holding that row's
            // values of a.columns in order.
            std::vector<std::vector<Variant>> values;
            values.reserve(groups[g].size());
            for (int s : groups[g]) {
                std::vector<Variant> read;
                for (int c : valueColumns[i])
                    read.push_back(rows.value(s, c));
                values.push_back(std::move(read));
            }
            row.push_back(a.value(values));
        }
        table.appendRow(std::move(row));
    }

    auto level = std::make_shared<Level>();
    level->rows = Recordset::fromRows(command.chapterName, std::move(table));
    // Grouped row g is appended g-th, so groups, indexed by group, serve directly as the parent
    // slot to child slots table.
    level->chapters.push_back({command.chapterName, child, std::move(groups)});
    return level;
}

std::shared_ptr<Level> evaluateRelate(const HierarchyCommand& command, Connection& connection)
{
    // Relations are added as chapters of the parent's own level, so a Relate over a Group keeps
    // the group's chapter too.
    const std::shared_ptr<Level> level = evaluate(*command.parent, connection);
    const ResultTable& parentRows = level->rows->storeRows();
    for (const HierarchyRelation& relation : command.relations) {
        const std::shared_ptr<Level> child = evaluate(*relation.command, connection);
        const ResultTable& childRows = child->rows->storeRows();
        std::vector<int> parentColumns, childColumns;
        for (const auto& [p, c] : relation.keys) {
            parentColumns.push_back(columnOf(parentRows, p));
            childColumns.push_back(columnOf(childRows, c));
        }
        const auto keyOf = [](const ResultTable& t, int slot, const std::vector<int>& cols, QString& key) {
            key.clear();
            for (int c : cols) {
                const Variant& v = t.value(slot, c);
                // A key with any Null part matches nothing, so Null never equals Null here.
                if (v.isNull() || v.isEmpty())
                    return false;
                appendMatchKey(key, v);
            }
            return true;
        };
        QHash<QString, std::vector<int>> index;
        QString key;
        for (int s = 0; s < childRows.rowCount(); ++s)
            if (keyOf(childRows, s, childColumns, key))
                index[key].push_back(s);
        // One entry per parent row, left empty when no child row matches.
        std::vector<std::vector<int>> rowSlots(static_cast<size_t>(parentRows.rowCount()));
        for (int s = 0; s < parentRows.rowCount(); ++s)
            if (keyOf(parentRows, s, parentColumns, key)) {
                const auto it = index.constFind(key);
                if (it != index.constEnd())
                    rowSlots[static_cast<size_t>(s)] = it.value();
            }
        level->chapters.push_back({relation.name, child, std::move(rowSlots)});
    }
    return level;
}

std::shared_ptr<Level> evaluate(const HierarchyCommand& command, Connection& connection)
{
    switch (command.kind) {
    case HierarchyCommand::Kind::Flat: return evaluateFlat(command, connection);
    case HierarchyCommand::Kind::Group: return evaluateGroup(command, connection);
    case HierarchyCommand::Kind::Relate: return evaluateRelate(command, connection);
    }
    return nullptr;
}

} // namespace

HierarchyCommand Flat(const QString& sql)
{
    HierarchyCommand c;
    c.kind = HierarchyCommand::Kind::Flat;
    c.sql = sql;
    return c;
}

HierarchyCommand Group(const QString& chapterName, HierarchyCommand child, QStringList by,
                       std::vector<HierarchyAggregate> aggregates)
{
    HierarchyCommand c;
    c.kind = HierarchyCommand::Kind::Group;
    c.chapterName = chapterName;
    c.child = std::make_shared<const HierarchyCommand>(std::move(child));
    c.by = std::move(by);
    c.aggregates = std::move(aggregates);
    return c;
}

HierarchyRelation Relation(const QString& name, HierarchyCommand child, std::vector<std::pair<QString, QString>> keys)
{
    return HierarchyRelation{name, std::make_shared<const HierarchyCommand>(std::move(child)), std::move(keys)};
}

HierarchyCommand Relate(HierarchyCommand parent, std::vector<HierarchyRelation> relations)
{
    HierarchyCommand c;
    c.kind = HierarchyCommand::Kind::Relate;
    c.parent = std::make_shared<const HierarchyCommand>(std::move(parent));
    c.relations = std::move(relations);
    return c;
}

HierarchicalResult::HierarchicalResult(std::shared_ptr<const Level> level, std::shared_ptr<Recordset> view)
    : level_(std::move(level)), view_(std::move(view))
{
}

QStringList HierarchicalResult::chapterNames() const
{
    QStringList out;
    if (level_)
        for (const Level::Chapter& c : level_->chapters)
            out << c.name;
    return out;
}

HierarchicalResult HierarchicalResult::chapter(const QString& name) const
{
    if (!level_)
        throw recordsetError(rserr::ObjectClosed);
    for (const Level::Chapter& c : level_->chapters) {
        // Chapter names match regardless of case, and the first match wins.
        if (c.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const int slot = view_->currentSlot();
        // The chapter belongs to the current row, so there must be one.
        if (slot < 0)
            throw recordsetError(rserr::NoCurrentRecord);
        std::vector<int> rowSlots;
        // A slot past the table yields an empty chapter rather than an error.
        if (static_cast<size_t>(slot) < c.slotsOfParent.size())
            rowSlots = c.slotsOfParent[static_cast<size_t>(slot)];
        // The child level is shared, and the new view holds only that row's child slots.
        return HierarchicalResult(c.child, c.child->rows->cloneOfSlots(std::move(rowSlots)));
    }
    throw recordsetError(rserr::ItemNotFound);
}

HierarchicalResult evaluateHierarchy(const HierarchyCommand& command, Connection& connection)
{
    std::shared_ptr<Level> level = evaluate(command, connection);
    // At the top the view is the level's own recordset.
    return HierarchicalResult(level, level->rows);
}

} // namespace platform::db
