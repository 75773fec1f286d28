/*
 * Translates one parsed statement into SQLite SQL text. emitSqlite builds an Emitter, which walks
 * the select, crosstab, insert, update or delete tree recursively and appends to the caller's
 * string. Function calls are renamed through a fixed table, and several operators become function
 * calls. Text comparisons, groupings and sorts get a COLLATE JETTEXT suffix unless the operands
 * are numeric, and parentheses come from a precedence table. During the walk the Emitter keeps a
 * chain of Scope objects to decide which qualifiers and numeric columns are known, and an
 * AliasContext to expand select-item aliases. Under a binding flag, literals become numbered
 * parameters whose values boundText, boundDate and boundNumber produce for the caller's vector.
 */
#include "platform/db/JetSqlEmitter.h"

#include <array>
#include <charconv>

namespace platform::db::jetsql {

namespace {

// SQLite's binding strength of what we write, loosest first.
enum Precedence : int {
    // Only the order of these values matters. emitExpr parenthesizes a child whose level is below
    // the level its parent asks for, and kAny asks for none.
    kAny = 0,
    kOr = 1,
    kAnd = 2,
    kNot = 3,
    kEquality = 4,   // = <> IS IN BETWEEN
    kRelational = 5, // < > <= >=
    kAdditive = 7,
    kMultiplicative = 8,
    kUnary = 11,     // also what COLLATE may follow without parentheses
    kPrimary = 12,
};

// This suffix is appended after an operand so its comparison, grouping or sort uses that
// collation. emitCollated first writes the operand at kUnary, so the collation covers the whole
// operand.
constexpr QLatin1StringView kCollate(" COLLATE JETTEXT");

// Each entry maps a function name, as a query may write it, to the SQLite function written
// instead. The aggregate flag marks names whose call makes an expression aggregate.
struct FunctionName {
    const char* jet; // lower case, without a trailing $
    const char* sqlite;
    bool aggregate;
};

// findFunction searches this table in order. Names absent here are written unchanged by emitCall,
// and IIf is handled apart from the table.
constexpr FunctionName kFunctions[] = {
    {"sum", "jet_sum", true},
    {"count", "COUNT", true},
    {"avg", "AVG", true},
    {"min", "MIN", true},
    {"max", "MAX", true},
    {"first", "jet_first", true},
    {"last", "jet_last", true},
    {"format", "jet_format", false},
    {"roundhalfaway", "jet_roundhalfaway", false},
    {"lineamount", "jet_lineamount", false},
    {"linebase", "jet_linebase", false},
    {"linevat", "jet_linevat", false},
    {"linetotal", "jet_linetotal", false},
    {"sumlinebase", "jet_sumlinebase", true},
    {"sumlinevat", "jet_sumlinevat", true},
    {"exactdiff", "jet_exactdiff", false},
    {"cents", "jet_cents", false},
    {"len", "jet_len", false},
    {"left", "jet_left", false},
    {"right", "jet_right", false},
    {"mid", "jet_mid", false},
    {"ucase", "jet_ucase", false},
    {"lcase", "jet_lcase", false},
    {"trim", "jet_trim", false},
    {"ltrim", "jet_ltrim", false},
    {"rtrim", "jet_rtrim", false},
    {"instr", "jet_instr", false},
    {"space", "jet_space", false},
    {"replace", "jet_replace", false},
    {"cint", "jet_cint", false},
    {"clng", "jet_clng", false},
    {"cdbl", "jet_cdbl", false},
    {"cstr", "jet_cstr", false},
    {"val", "jet_val", false},
    {"cbool", "jet_cbool", false},
    {"cdate", "jet_cdate", false},
    {"nz", "jet_nz", false},
    {"isnull", "jet_isnull", false},
    {"year", "jet_year", false},
    {"month", "jet_month", false},
    {"day", "jet_day", false},
    {"weekday", "jet_weekday", false},
    {"hour", "jet_hour", false},
    {"minute", "jet_minute", false},
    {"second", "jet_second", false},
    {"dateserial", "jet_dateserial", false},
    {"dateadd", "jet_dateadd", false},
    {"datediff", "jet_datediff", false},
    {"datepart", "jet_datepart", false},
    {"now", "jet_now", false},
    {"date", "jet_date", false},
    {"time", "jet_time", false},
};

QStringView withoutDollar(QStringView name)
{
    // One trailing $ is ignored, so "left$" and "left" find the same entry.
    return name.endsWith(u'$') ? name.chopped(1) : name;
}

// Returns the table entry for a call's name after dropping a trailing $, or null when no entry
// matches; callers then write the name as it stands.
const FunctionName* findFunction(QStringView name)
{
    const QStringView bare = withoutDollar(name);
    for (const auto& function : kFunctions) {
        if (sameName(bare, QLatin1StringView(function.jet)))
            return &function;
    }
    return nullptr;
}

bool isIIf(QStringView name)
{
    return sameName(name, u"iif");
}

bool isAggregateCall(const Expr& expr)
{
    if (expr.kind != ExprKind::Call)
        return false;
    const FunctionName* function = findFunction(expr.text);
    return function && function->aggregate;
}

// Walks left, right, third and each argument, ending a branch with false at a null child. The
// query of a subquery is not visited, so an aggregate inside a nested query does not count here.
bool containsAggregate(const Expr* expr)
{
    if (!expr)
        return false;
    if (isAggregateCall(*expr))
        return true;
    if (containsAggregate(expr->left) || containsAggregate(expr->right) || containsAggregate(expr->third))
        return true;
    for (const Expr* arg : expr->args) {
        if (containsAggregate(arg))
            return true;
    }
    return false;
}

// Literals whose comparison no collation can change: numbers, yes/no, Null
// and dates (ISO texts of digits and punctuation sort the same either way).
bool isCollationFree(const Expr* expr)
{
    // One leading sign is stripped, so -5 and +1.5 count like 5 and 1.5. A sign applied twice
    // still leaves a Unary, which is not collation free.
    if (expr->kind == ExprKind::Unary && (expr->op == Op::Negate || expr->op == Op::Plus))
        expr = expr->left;
    switch (expr->kind) {
    case ExprKind::Number:
    case ExprKind::True:
    case ExprKind::False:
    case ExprKind::Null:
    case ExprKind::Date:
        return true;
    default:
        return false;
    }
}

// A signed number counts as well; emitSelect uses this to leave numeric constants out of GROUP BY.
bool isNumericLiteral(const Expr* expr)
{
    if (expr->kind == ExprKind::Unary && (expr->op == Op::Negate || expr->op == Op::Plus))
        expr = expr->left;
    return expr->kind == ExprKind::Number;
}

// The text of a text literal with its doubled quotes made single.
QString literalText(const Expr& expr)
{
    return boundText(expr.text, expr.quote);
}

// Digits are gathered least significant first, then zeros pad up to width, and the digits are
// written in reverse. Value 7 with width 2 gives "07"; value 1000 with width 1 gives "1000". The
// buffer holds at most 11 digits.
void appendPadded(QString& out, int value, int width)
{
    std::array<char16_t, 12> digits{};
    int count = 0;
    do {
        digits[std::size_t(count++)] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 11);
    for (int i = count; i < width; ++i)
        out += u'0';
    while (count > 0)
        out += QChar(digits[std::size_t(--count)]);
}

// Writes YYYY-MM-DD, then a space and HH:MM:SS only when hour, minute or second is nonzero, so a
// midnight value is written as a date alone.
void appendIsoDate(QString& out, const DateLiteral& date)
{
    appendPadded(out, date.year, 4);
    out += u'-';
    appendPadded(out, date.month, 2);
    out += u'-';
    appendPadded(out, date.day, 2);
    if (date.hour != 0 || date.minute != 0 || date.second != 0) {
        out += u' ';
        appendPadded(out, date.hour, 2);
        out += u':';
        appendPadded(out, date.minute, 2);
        out += u':';
        appendPadded(out, date.second, 2);
    }
}

// Tables and aliases a qualifier may name: those of the FROM being written,
// then those of the enclosing queries.
struct Scope {
    // The enclosing query's scope; knows and isNumericColumn walk up through this chain.
    const Scope* parent = nullptr;
    const List<Source*>* from = nullptr;
    QStringView table; // UPDATE and DELETE target

    // A table answers to its alias when it has one, otherwise to its name. A derived table answers
    // only to its alias, and a join to either side, searched recursively.
    static bool sourceNames(const Source* source, QStringView qualifier)
    {
        switch (source->kind) {
        case Source::Kind::Table:
            return sameName(source->alias.isEmpty() ? source->name : source->alias, qualifier);
        case Source::Kind::Derived:
            return !source->alias.isEmpty() && sameName(source->alias, qualifier);
        case Source::Kind::Join:
            return sourceNames(source->left, qualifier) || sourceNames(source->right, qualifier);
        }
        return false;
    }

    // The table of a Table source named (or aliased) `qualifier`; empty when
    // the name is not a table's (a derived table) or unknown here.
    static const Source* sourceNamed(const Source* source, QStringView qualifier)
    {
        // Returns the first Table or Derived source that sourceNames matches, searching the left
        // side of a join first. Callers check the kind, since a derived table's columns have no
        // known types.
        switch (source->kind) {
        case Source::Kind::Table:
        case Source::Kind::Derived:
            return sourceNames(source, qualifier) ? source : nullptr;
        case Source::Kind::Join:
            if (const Source* found = sourceNamed(source->left, qualifier))
                return found;
            return sourceNamed(source->right, qualifier);
        }
        return nullptr;
    }

    // Flattens joins into their leaf sources, left to right, appending each to out; out is not
    // cleared first.
    static void tablesOf(const Source* source, std::vector<const Source*>& out)
    {
        if (source->kind == Source::Kind::Join) {
            tablesOf(source->left, out);
            tablesOf(source->right, out);
        } else {
            out.push_back(source);
        }
    }

    // True when the UPDATE or DELETE target, or any FROM source of this scope or an enclosing one,
    // answers to qualifier. emitColumn and the * item write a qualifier only then.
    bool knows(QStringView qualifier) const
    {
        for (const Scope* scope = this; scope; scope = scope->parent) {
            if (!scope->table.isEmpty() && sameName(scope->table, qualifier))
                return true;
            if (scope->from) {
                for (const Source* source : *scope->from) {
                    if (sourceNames(source, qualifier))
                        return true;
                }
            }
        }
        return false;
    }
};

// The select list whose aliases names may stand for.
struct AliasContext {
    // Bounds active; aliasedItem stops expanding aliases at this depth, so the array is never
    // written past its end.
    static constexpr int kMaxNesting = 32;

    const Select* select = nullptr;
    bool aggregatesAllowed = true;        // false in WHERE and GROUP BY
    std::array<int, kMaxNesting> active{}; // items being written, innermost last
    int depth = 0;                        // 0 outside the select list

    // An item already being written cannot be expanded again. This stops an alias that refers to
    // itself, directly or through other items.
    bool isActive(int item) const
    {
        for (int i = 0; i < depth; ++i) {
            if (active[std::size_t(i)] == item)
                return true;
        }
        return false;
    }
};

// Walks one statement once, appending SQL to out_. scope_, aliases_ and binding_ describe where
// the walk is, and they are saved and restored around each select and subquery.
class Emitter {
public:
    Emitter(QStringView sql, const Statement& statement, QString& out, std::vector<Variant>* literals,
            std::vector<int>* literalPositions, std::vector<int>* typedItems, const ColumnTypes* types)
        : sql_(sql), statement_(statement), out_(out), literals_(literals), literalPositions_(literalPositions),
          typedItems_(typedItems), types_(types)
    {
    }

    void emitStatement();

private:
    void emitQuery(const Query& query, const Scope* parent);
    void emitSelect(const Select& select, const Scope* parent, const List<OrderTerm>* orderBy, bool withLimit,
                    const Transform* transform);
    void emitSource(const Source& source);
    void emitExpr(const Expr* expr, int minPrecedence);
    void emitCollated(const Expr* expr, bool collate);
    bool isNumericColumn(const Expr* expr) const;
    void emitColumn(const Expr& expr);
    void emitCall(const Expr& expr);
    bool emitTypedItem(const Expr& expr);
    void emitTypedChoice(const Expr* other, const Expr& column, const Expr* condition, bool whenTrue);
    void emitArguments(const List<Expr*>& args);
    void emitFunction(QLatin1StringView name, const Expr* a, const Expr* b);
    void emitText(const Expr& expr);
    void emitLiteralName(const Expr& value);
    void emitSubquery(const Query& query);
    void quoteName(QStringView name);
    bool bindLiteral(const Expr& expr);

    int parameterIndex(QStringView name) const;
    int aliasedItem(QStringView name) const;
    bool sortsAsNumber(const Expr* expr, const Select& select) const;

    // Throws through throwSyntaxError with the expression's position in sql_, so callers never
    // continue after it.
    [[noreturn]] void fail(const Expr& expr) const { throwSyntaxError(sql_, expr.position); }

    QStringView sql_;
    const Statement& statement_;
    QString& out_;
    // Null outside any FROM or UPDATE/DELETE target. There, qualifiers are dropped and no column
    // is known to be numeric.
    const Scope* scope_ = nullptr;
    // Null where select-list aliases must not be expanded: in subqueries, in ORDER BY and outside
    // any select.
    AliasContext* aliases_ = nullptr;
    std::vector<Variant>* literals_ = nullptr;
    std::vector<int>* literalPositions_ = nullptr;
    std::vector<int>* typedItems_ = nullptr; // until the first select list is written
    bool binding_ = false; // literals are written as parameters here
    // Optional; without it isNumericColumn answers false and comparisons keep the collation.
    const ColumnTypes* types_ = nullptr;
};

void Emitter::emitStatement()
{
    switch (statement_.type) {
    case StatementType::Select:
        emitQuery(*statement_.query, nullptr);
        break;
    case StatementType::Transform: {
        const Transform& transform = *statement_.transform;
        const Query& query = *transform.query;
        // A crosstab is written as one select whose extra pivot columns emitSelect adds; the
        // query's ORDER BY and TOP go with it.
        emitSelect(*query.selects[0], nullptr, &query.orderBy, true, &transform);
        break;
    }
    case StatementType::Insert: {
        out_ += QLatin1StringView("INSERT INTO ");
        quoteName(statement_.table);
        if (!statement_.columns.empty()) {
            out_ += QLatin1StringView(" (");
            for (int i = 0; i < statement_.columns.size(); ++i) {
                if (i > 0)
                    out_ += QLatin1StringView(", ");
                quoteName(statement_.columns[i]);
            }
            out_ += u')';
        }
        if (statement_.query) {
            out_ += u' ';
            emitQuery(*statement_.query, nullptr);
        } else {
            out_ += QLatin1StringView(" VALUES (");
            // VALUES literals become numbered parameters only when the caller collects their
            // values.
            binding_ = literals_ != nullptr;
            emitArguments(statement_.values);
            binding_ = false;
            out_ += u')';
        }
        break;
    }
    case StatementType::Update: {
        // The target table is the only scope, so qualifiers naming it are kept and its columns can
        // be typed.
        Scope scope;
        scope.table = statement_.table;
        scope_ = &scope;
        binding_ = literals_ != nullptr;
        out_ += QLatin1StringView("UPDATE ");
        quoteName(statement_.table);
        out_ += QLatin1StringView(" SET ");
        for (int i = 0; i < statement_.assignments.size(); ++i) {
            if (i > 0)
                out_ += QLatin1StringView(", ");
            quoteName(statement_.assignments[i].column);
            out_ += QLatin1StringView(" = ");
            emitExpr(statement_.assignments[i].value, kAny);
        }
        if (statement_.where) {
            out_ += QLatin1StringView(" WHERE ");
            emitExpr(statement_.where, kAny);
        }
        // scope is a local of this block, so scope_ is cleared before the block ends.
        scope_ = nullptr;
        binding_ = false;
        break;
    }
    case StatementType::Delete: {
        Scope scope;
        scope.table = statement_.table;
        scope_ = &scope;
        binding_ = literals_ != nullptr;
        out_ += QLatin1StringView("DELETE FROM ");
        quoteName(statement_.table);
        if (statement_.where) {
            out_ += QLatin1StringView(" WHERE ");
            emitExpr(statement_.where, kAny);
        }
        scope_ = nullptr;
        binding_ = false;
        break;
    }
    }
}

void Emitter::emitQuery(const Query& query, const Scope* parent)
{
    // A single select carries the query's ORDER BY and LIMIT itself.
    if (query.selects.size() == 1) {
        emitSelect(*query.selects[0], parent, &query.orderBy, true, nullptr);
        return;
    }
    for (int i = 0; i < query.selects.size(); ++i) {
        const Select& select = *query.selects[i];
        if (i > 0)
            out_ += select.unionAll ? QLatin1StringView(" UNION ALL ") : QLatin1StringView(" UNION ");
        if (select.top.isEmpty()) {
            emitSelect(select, parent, nullptr, false, nullptr);
        } else {
            // A member of a compound select cannot carry LIMIT itself.
            out_ += QLatin1StringView("SELECT * FROM (");
            emitSelect(select, parent, nullptr, true, nullptr);
            out_ += u')';
        }
    }
    if (query.orderBy.empty())
        return;
    // The sort of a compound select names its result columns.
    const Scope* savedScope = scope_;
    AliasContext* savedAliases = aliases_;
    // With no scope and no aliases, a qualified column loses its qualifier and a bare name is
    // quoted as it stands, so it names a result column.
    scope_ = nullptr;
    aliases_ = nullptr;
    out_ += QLatin1StringView(" ORDER BY ");
    for (int i = 0; i < query.orderBy.size(); ++i) {
        const OrderTerm& term = query.orderBy[i];
        if (i > 0)
            out_ += QLatin1StringView(", ");
        if (term.expr->kind == ExprKind::Column)
            quoteName(term.expr->text);
        else
            emitExpr(term.expr, kUnary);
        // Every sort term of a compound select is collated, whatever its type.
        out_ += kCollate;
        if (term.descending)
            out_ += QLatin1StringView(" DESC");
    }
    scope_ = savedScope;
    aliases_ = savedAliases;
}

void Emitter::emitSelect(const Select& select, const Scope* parent, const List<OrderTerm>* orderBy, bool withLimit,
                         const Transform* transform)
{
    // The new scope links to parent so correlated qualifiers stay known; the previous scope and
    // aliases are restored at the end.
    Scope scope;
    scope.parent = parent;
    scope.from = &select.from;
    AliasContext aliases;
    aliases.select = &select;
    const Scope* savedScope = scope_;
    AliasContext* savedAliases = aliases_;
    scope_ = &scope;
    aliases_ = &aliases;

    out_ += QLatin1StringView("SELECT ");
    if (select.distinct)
        out_ += QLatin1StringView("DISTINCT ");
    // Only the first select list written takes typedItems_. Clearing it here keeps nested and
    // later selects from recording indexes.
    std::vector<int>* typedItems = typedItems_;
    typedItems_ = nullptr;
    for (const SelectItem& item : select.items) {
        if (item.expr->kind == ExprKind::Star)
            typedItems = nullptr; // items and result columns no longer match
    }
    // Unnamed items are numbered in item order as Expr1000, Expr1001 and so on.
    int unnamed = 1000;
    for (int i = 0; i < select.items.size(); ++i) {
        const SelectItem& item = select.items[i];
        const Expr* expr = item.expr;
        if (i > 0)
            out_ += QLatin1StringView(", ");
        if (expr->kind == ExprKind::Star) {
            if (!expr->qualifier.isEmpty() && scope.knows(expr->qualifier)) {
                quoteName(expr->qualifier);
                out_ += u'.';
            }
            out_ += u'*';
            continue;
        }
        // The item is marked active while it is written, so its own alias inside it is not
        // expanded.
        aliases.active[0] = i;
        aliases.depth = 1;
        if (typedItems && emitTypedItem(*expr)) {
            typedItems->push_back(i);
        } else {
            emitExpr(expr, kAny);
        }
        aliases.depth = 0;

        QStringView name = item.alias;
        bool numbered = false;
        // A qualified column gets no AS, leaving the name to SQLite. A bare name that is a
        // parameter is written as ?N and so is numbered. A bare name expanded from another item's
        // alias gets that name back with AS.
        if (name.isEmpty()) {
            if (expr->kind != ExprKind::Column) {
                numbered = true;
            } else if (expr->qualifier.isEmpty()) {
                // A bare name written as something else keeps its name.
                if (parameterIndex(expr->text) > 0) {
                    numbered = true;
                } else {
                    aliases.active[0] = i;
                    aliases.depth = 1;
                    if (aliasedItem(expr->text) >= 0)
                        name = expr->text;
                    aliases.depth = 0;
                }
            }
        }
        if (numbered) {
            out_ += QLatin1StringView(" AS \"Expr");
            appendPadded(out_, unnamed++, 1);
            out_ += u'"';
        } else if (!name.isEmpty()) {
            out_ += QLatin1StringView(" AS ");
            quoteName(name);
        }
    }

    // Each IN value adds a column: the aggregate over the first argument where the pivot equals
    // that value, named by the value's text. For values 'A' and 2 with Sum(x), this writes
    // jet_sum(CASE WHEN pivot = 'A' COLLATE JETTEXT THEN x END) AS "A" and jet_sum(CASE WHEN pivot
    // = 2 THEN x END) AS "2".
    if (transform) {
        const Expr& aggregate = *transform->aggregate;
        const FunctionName* function = findFunction(aggregate.text);
        for (const Expr* value : transform->values) {
            out_ += QLatin1StringView(", ");
            if (function)
                out_ += QLatin1StringView(function->sqlite);
            else
                out_ += aggregate.text;
            out_ += QLatin1StringView("(CASE WHEN ");
            emitExpr(transform->pivot, kRelational);
            out_ += QLatin1StringView(" = ");
            emitCollated(value, !isCollationFree(value));
            out_ += QLatin1StringView(" THEN ");
            emitExpr(aggregate.args[0], kAny);
            out_ += QLatin1StringView(" END) AS ");
            emitLiteralName(*value);
        }
    }

    if (!select.from.empty()) {
        out_ += QLatin1StringView(" FROM ");
        for (int i = 0; i < select.from.size(); ++i) {
            if (i > 0)
                out_ += QLatin1StringView(", ");
            emitSource(*select.from[i]);
        }
    }
    // WHERE and GROUP BY cannot use aggregates, so aliases of aggregate items are not expanded
    // there; HAVING may use them.
    aliases.aggregatesAllowed = false;
    if (select.where) {
        out_ += QLatin1StringView(" WHERE ");
        emitExpr(select.where, kAny);
    }
    if (!select.groupBy.empty()) {
        out_ += QLatin1StringView(" GROUP BY ");
        bool any = false;
        for (const Expr* term : select.groupBy) {
            // Numeric constants are left out, since SQLite reads an integer constant in GROUP BY
            // as a result-column number. When every term is one, GROUP BY NULL puts all rows in a
            // single group.
            if (isNumericLiteral(term))
                continue;
            if (any)
                out_ += QLatin1StringView(", ");
            any = true;
            emitCollated(term, true);
        }
        if (!any)
            out_ += QLatin1StringView("NULL");
    }
    aliases.aggregatesAllowed = true;
    if (select.having) {
        out_ += QLatin1StringView(" HAVING ");
        emitExpr(select.having, kAny);
    }
    // Aliases are not expanded in ORDER BY, so a name there stays a name.
    aliases_ = nullptr;
    if (orderBy && !orderBy->empty()) {
        out_ += QLatin1StringView(" ORDER BY ");
        for (int i = 0; i < orderBy->size(); ++i) {
            const OrderTerm& term = (*orderBy)[i];
            if (i > 0)
                out_ += QLatin1StringView(", ");
            // Numeric table columns sort without the collation; every other key gets it.
            emitCollated(term.expr, !sortsAsNumber(term.expr, select));
            if (term.descending)
                out_ += QLatin1StringView(" DESC");
        }
    }
    // top is written after LIMIT exactly as it stands.
    if (withLimit && !select.top.isEmpty()) {
        out_ += QLatin1StringView(" LIMIT ");
        out_ += select.top;
    }
    scope_ = savedScope;
    aliases_ = savedAliases;
}

void Emitter::emitSource(const Source& source)
{
    switch (source.kind) {
    case Source::Kind::Table:
        quoteName(source.name);
        if (!source.alias.isEmpty()) {
            out_ += QLatin1StringView(" AS ");
            quoteName(source.alias);
        }
        break;
    case Source::Kind::Derived:
        emitSubquery(*source.query);
        if (!source.alias.isEmpty()) {
            out_ += QLatin1StringView(" AS ");
            quoteName(source.alias);
        }
        break;
    case Source::Kind::Join:
        emitSource(*source.left);
        switch (source.join) {
        case JoinKind::Inner: out_ += QLatin1StringView(" INNER JOIN "); break;
        case JoinKind::Left: out_ += QLatin1StringView(" LEFT JOIN "); break;
        case JoinKind::Right: out_ += QLatin1StringView(" RIGHT JOIN "); break;
        }
        // A join on the right side is parenthesized to keep its grouping, as in A INNER JOIN (B
        // INNER JOIN C ON ...) ON ....
        if (source.right->kind == Source::Kind::Join) {
            out_ += u'(';
            emitSource(*source.right);
            out_ += u')';
        } else {
            emitSource(*source.right);
        }
        out_ += QLatin1StringView(" ON ");
        emitExpr(source.on, kAny);
        break;
    }
}

void Emitter::emitSubquery(const Query& query)
{
    AliasContext* savedAliases = aliases_;
    const bool savedBinding = binding_;
    // Outer aliases are not visible inside. The current scope becomes the inner query's parent, so
    // correlated qualifiers resolve.
    aliases_ = nullptr;
    binding_ = false; // a constant there may be a column number
    out_ += u'(';
    emitQuery(query, scope_);
    out_ += u')';
    aliases_ = savedAliases;
    binding_ = savedBinding;
}

// Whether expr is a column of a table (or view) whose declared type is
// numeric: by its qualifier, or unqualified, the one table of the nearest
// FROM (or the UPDATE or DELETE target) that has it. Aliases, parameters and
// columns of derived tables are not known.
bool Emitter::isNumericColumn(const Expr* expr) const
{
    if (!types_ || !scope_ || expr->kind != ExprKind::Column)
        return false;
    if (!expr->qualifier.isEmpty()) {
        // A qualifier is resolved in the innermost scope that names it; if that source is a
        // derived table, the answer is false.
        for (const Scope* scope = scope_; scope; scope = scope->parent) {
            if (!scope->table.isEmpty() && sameName(scope->table, expr->qualifier))
                return types_->isNumeric(scope->table, expr->text);
            if (!scope->from)
                continue;
            for (const Source* source : *scope->from) {
                if (const Source* named = Scope::sourceNamed(source, expr->qualifier))
                    return named->kind == Source::Kind::Table && types_->isNumeric(named->name, expr->text);
            }
        }
        return false;
    }
    // A bare name that is a parameter or an expanded alias is not a table column.
    if (parameterIndex(expr->text) > 0 || aliasedItem(expr->text) >= 0)
        return false;
    // In UPDATE and DELETE the target is the only table.
    if (!scope_->table.isEmpty())
        return types_->isNumeric(scope_->table, expr->text);
    if (!scope_->from)
        return false;
    // The column must belong to exactly one table of the nearest FROM, as the types know it. With
    // tables A and B both holding Qty, Qty is ambiguous and answers false. Any derived table in
    // that FROM also answers false.
    std::vector<const Source*> tables;
    for (const Source* source : *scope_->from)
        Scope::tablesOf(source, tables);
    const Source* owner = nullptr;
    for (const Source* source : tables) {
        if (source->kind != Source::Kind::Table)
            return false; // a derived table may hold it
        if (types_->kind(source->name, expr->text) == ColumnTypes::Kind::Unknown)
            continue;
        if (owner)
            return false; // ambiguous
        owner = source;
    }
    return owner && types_->isNumeric(owner->name, expr->text);
}

// A sort key that is a numeric column of a table: no collation applies to
// its values, and without one SQLite may sort by the column's index. An
// unqualified name that a select item takes as its alias sorts by that item.
bool Emitter::sortsAsNumber(const Expr* expr, const Select& select) const
{
    if (!isNumericColumn(expr))
        return false;
    // A qualified name cannot be a select-item alias.
    if (!expr->qualifier.isEmpty())
        return true;
    for (const SelectItem& item : select.items) {
        if (!item.alias.isEmpty() && sameName(item.alias, expr->text))
            return false;
    }
    return true;
}

// The operand, then COLLATE JETTEXT when asked.
void Emitter::emitCollated(const Expr* expr, bool collate)
{
    // Without the collation, the operand is written at kRelational + 1, so a + b stays bare while
    // a < b is parenthesized. With it, the operand is written at kUnary so COLLATE covers it
    // whole, as in (a + b) COLLATE JETTEXT.
    if (!collate) {
        emitExpr(expr, kRelational + 1);
        return;
    }
    emitExpr(expr, kUnary);
    out_ += kCollate;
}

void Emitter::emitExpr(const Expr* expr, int minPrecedence)
{
    // First the level this node binds at is found, then the opening parenthesis, then the text.
    int precedence = kPrimary;
    switch (expr->kind) {
    case ExprKind::Unary:
        precedence = expr->op == Op::Not ? kNot : kUnary;
        break;
    case ExprKind::Binary:
        switch (expr->op) {
        case Op::Multiply: precedence = kMultiplicative; break;
        case Op::Add:
        case Op::Subtract: precedence = kAdditive; break;
        case Op::Equal:
        case Op::NotEqual:
        case Op::Xor:
        case Op::Eqv: precedence = kEquality; break;
        case Op::Less:
        case Op::Greater:
        case Op::LessEqual:
        case Op::GreaterEqual: precedence = kRelational; break;
        case Op::And: precedence = kAnd; break;
        case Op::Or:
        case Op::Imp: precedence = kOr; break;
        default: precedence = kPrimary; break; // written as function calls
        }
        break;
    case ExprKind::Like:
        // Like is written as a function call, which binds as a primary; a NOT prefix makes it bind
        // as NOT.
        precedence = expr->negated ? kNot : kPrimary;
        break;
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
        precedence = kEquality;
        break;
    default:
        break;
    }
    // While binding, a literal is replaced by a parameter before any parenthesis is written.
    if (binding_ && bindLiteral(*expr))
        return;
    // For example, a + b under Multiply asks for kMultiplicative; 7 < 8, so it becomes (a + b) *
    // c. Right operands ask one level higher, so a - (b - c) keeps its parentheses while (a - b) -
    // c is written a - b - c.
    const bool parenthesize = precedence < minPrecedence;
    if (parenthesize)
        out_ += u'(';

    switch (expr->kind) {
    case ExprKind::Number:
        out_ += expr->text;
        break;
    case ExprKind::Text:
        emitText(*expr);
        break;
    case ExprKind::Date:
        out_ += u'\'';
        appendIsoDate(out_, expr->date);
        out_ += u'\'';
        break;
    case ExprKind::True:
        // Yes becomes -1 and No becomes 0, the truth values that Xor, Eqv and Imp below test with
        // <> 0.
        out_ += QLatin1StringView("-1");
        break;
    case ExprKind::False:
        out_ += u'0';
        break;
    case ExprKind::Null:
        out_ += QLatin1StringView("NULL");
        break;
    case ExprKind::Column:
        emitColumn(*expr);
        break;
    case ExprKind::Star:
        // A * outside a select item or count(*) cannot be written, so its position is reported.
        fail(*expr);
    case ExprKind::Unary:
        if (expr->op == Op::Not) {
            out_ += QLatin1StringView("NOT ");
            emitExpr(expr->left, kNot);
        } else {
            out_ += expr->op == Op::Negate ? u'-' : u'+';
            // at marks where the operand's text starts. For -(-1), "-" is followed by "-1", and
            // the inserted space yields "- -1".
            const qsizetype at = out_.size();
            emitExpr(expr->left, kUnary);
            // "--" would start a comment.
            if (at < out_.size() && (out_[at] == u'-' || out_[at] == u'+'))
                out_.insert(at, u' ');
        }
        break;
    case ExprKind::Binary:
        switch (expr->op) {
        case Op::Power:
            emitFunction(QLatin1StringView("jet_pow"), expr->left, expr->right);
            break;
        case Op::Divide:
            emitFunction(QLatin1StringView("jet_div"), expr->left, expr->right);
            break;
        case Op::IntDivide:
            emitFunction(QLatin1StringView("jet_intdiv"), expr->left, expr->right);
            break;
        case Op::Modulo:
            emitFunction(QLatin1StringView("jet_mod"), expr->left, expr->right);
            break;
        case Op::Concat:
            emitFunction(QLatin1StringView("jet_concat"), expr->left, expr->right);
            break;
        case Op::Multiply:
            emitExpr(expr->left, kMultiplicative);
            out_ += QLatin1StringView(" * ");
            emitExpr(expr->right, kMultiplicative + 1);
            break;
        case Op::Add:
        case Op::Subtract:
            emitExpr(expr->left, kAdditive);
            out_ += expr->op == Op::Add ? QLatin1StringView(" + ") : QLatin1StringView(" - ");
            emitExpr(expr->right, kAdditive + 1);
            break;
        case Op::Equal:
        case Op::NotEqual:
        case Op::Less:
        case Op::Greater:
        case Op::LessEqual:
        case Op::GreaterEqual: {
            QLatin1StringView symbol;
            switch (expr->op) {
            case Op::Equal: symbol = QLatin1StringView(" = "); break;
            case Op::NotEqual: symbol = QLatin1StringView(" <> "); break;
            case Op::Less: symbol = QLatin1StringView(" < "); break;
            case Op::Greater: symbol = QLatin1StringView(" > "); break;
            case Op::LessEqual: symbol = QLatin1StringView(" <= "); break;
            default: symbol = QLatin1StringView(" >= "); break;
            }
            emitExpr(expr->left, precedence);
            out_ += symbol;
            // Only the right operand carries COLLATE. It is left off when the right side is a
            // number, yes/no, Null or date literal, or when either side is a numeric table column.
            emitCollated(expr->right, !isCollationFree(expr->right) && !isNumericColumn(expr->left) &&
                                          !isNumericColumn(expr->right));
            break;
        }
        case Op::And:
        case Op::Or:
            emitExpr(expr->left, precedence);
            out_ += expr->op == Op::And ? QLatin1StringView(" AND ") : QLatin1StringView(" OR ");
            // The right operand asks one level higher, so a OR (b OR c) keeps its parentheses.
            emitExpr(expr->right, precedence + 1);
            break;
        case Op::Xor:
        case Op::Eqv:
            // Jet's logical operators on -1/0 truth values.
            out_ += u'(';
            emitExpr(expr->left, kRelational + 1);
            out_ += QLatin1StringView(" <> 0) ");
            out_ += expr->op == Op::Xor ? QLatin1StringView("<>") : QLatin1StringView("=");
            out_ += QLatin1StringView(" (");
            emitExpr(expr->right, kRelational + 1);
            out_ += QLatin1StringView(" <> 0)");
            break;
        case Op::Imp:
            // Imp is written as NOT a OR b, with each side tested against 0.
            out_ += QLatin1StringView("NOT (");
            emitExpr(expr->left, kRelational + 1);
            out_ += QLatin1StringView(" <> 0) OR (");
            emitExpr(expr->right, kRelational + 1);
            out_ += QLatin1StringView(" <> 0)");
            break;
        default:
            fail(*expr);
        }
        break;
    case ExprKind::Like:
        if (expr->negated)
            out_ += QLatin1StringView("NOT ");
        emitFunction(QLatin1StringView("jet_like"), expr->left, expr->right);
        break;
    case ExprKind::IsNull:
        emitExpr(expr->left, kRelational);
        out_ += expr->negated ? QLatin1StringView(" IS NOT NULL") : QLatin1StringView(" IS NULL");
        break;
    case ExprKind::Between:
        // The collation goes on the tested value unless both bounds are collation-free literals or
        // the value is a numeric column.
        emitCollated(expr->left, !(isCollationFree(expr->right) && isCollationFree(expr->third)) &&
                                     !isNumericColumn(expr->left));
        out_ += expr->negated ? QLatin1StringView(" NOT BETWEEN ") : QLatin1StringView(" BETWEEN ");
        emitExpr(expr->right, kRelational);
        out_ += QLatin1StringView(" AND ");
        emitExpr(expr->third, kRelational);
        break;
    case ExprKind::InList: {
        bool collate = false;
        // One text or non-literal value in the list is enough to collate the tested value.
        for (const Expr* value : expr->args)
            collate = collate || !isCollationFree(value);
        emitCollated(expr->left, collate && !isNumericColumn(expr->left));
        out_ += expr->negated ? QLatin1StringView(" NOT IN (") : QLatin1StringView(" IN (");
        emitArguments(expr->args);
        out_ += u')';
        break;
    }
    case ExprKind::InQuery:
        // Against a subquery's values, the collation applies unless the tested value is a numeric
        // column.
        emitCollated(expr->left, !isNumericColumn(expr->left));
        out_ += expr->negated ? QLatin1StringView(" NOT IN ") : QLatin1StringView(" IN ");
        emitSubquery(*expr->query);
        break;
    case ExprKind::Exists:
        out_ += QLatin1StringView("EXISTS ");
        emitSubquery(*expr->query);
        break;
    case ExprKind::Subquery:
        emitSubquery(*expr->query);
        break;
    case ExprKind::Call:
        emitCall(*expr);
        break;
    }

    if (parenthesize)
        out_ += u')';
}

void Emitter::emitFunction(QLatin1StringView name, const Expr* a, const Expr* b)
{
    out_ += name;
    out_ += u'(';
    emitExpr(a, kAny);
    out_ += QLatin1StringView(", ");
    emitExpr(b, kAny);
    out_ += u')';
}

void Emitter::emitArguments(const List<Expr*>& args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (i > 0)
            out_ += QLatin1StringView(", ");
        emitExpr(args[i], kAny);
    }
}

void Emitter::emitCall(const Expr& expr)
{
    // IIf is written as CASE and must have exactly three arguments; otherwise the call's position
    // is reported.
    if (isIIf(expr.text)) {
        if (expr.args.size() != 3)
            fail(expr);
        out_ += QLatin1StringView("CASE WHEN ");
        emitExpr(expr.args[0], kAny);
        out_ += QLatin1StringView(" THEN ");
        emitExpr(expr.args[1], kAny);
        out_ += QLatin1StringView(" ELSE ");
        emitExpr(expr.args[2], kAny);
        out_ += QLatin1StringView(" END");
        return;
    }
    const FunctionName* function = findFunction(expr.text);
    if (function)
        out_ += QLatin1StringView(function->sqlite);
    else
        out_ += expr.text;
    out_ += u'(';
    // A lone * argument is accepted only for count, with or without $, giving COUNT(*).
    if (expr.args.size() == 1 && expr.args[0]->kind == ExprKind::Star) {
        if (!function || !sameName(withoutDollar(expr.text), u"count"))
            fail(*expr.args[0]);
        out_ += u'*';
    } else {
        emitArguments(expr.args);
    }
    out_ += u')';
}

// A select item IIf(c, x, y) whose branches are plain columns or Null (one
// a column at least), or Nz(x[, y]) over a plain column x, becomes a scalar
// subquery returning that column last, so SQLite gives the item the
// column's declared type (a date stays a date):
//   IIf(c, x, y)  (SELECT y WHERE (c) IS NULL OR NOT (c) UNION ALL SELECT x WHERE (c))
//   IIf(c, x, Null)  (SELECT x WHERE (c))
//   Nz(x, y)      (SELECT y WHERE x IS NULL UNION ALL SELECT x WHERE x IS NOT NULL)
// Items with aggregates keep the plain form (the subquery would aggregate
// its own single row). Only the statement's first select list, without *,
// is written so: there the items are known to be computed. False, writing
// nothing, for other items.
bool Emitter::emitTypedItem(const Expr& expr)
{
    if (expr.kind != ExprKind::Call || containsAggregate(&expr))
        return false;
    const auto isColumn = [this](const Expr* e) {
        // Here a column is a qualified name, or a bare name that is neither a parameter nor
        // another item's alias, so it would be written as a table column.
        return e->kind == ExprKind::Column && (!e->qualifier.isEmpty() || (parameterIndex(e->text) == 0 && aliasedItem(e->text) < 0));
    };
    const auto isColumnOrNull = [&](const Expr* e) { return e->kind == ExprKind::Null || isColumn(e); };
    if (isIIf(expr.text)) {
        if (expr.args.size() != 3 || !isColumnOrNull(expr.args[1]) || !isColumnOrNull(expr.args[2]))
            return false;
        // The column branch goes last in the subquery; when both branches are columns, the true
        // branch is the one typed.
        if (isColumn(expr.args[1]))
            emitTypedChoice(expr.args[2], *expr.args[1], expr.args[0], true);
        else if (isColumn(expr.args[2]))
            emitTypedChoice(expr.args[1], *expr.args[2], expr.args[0], false);
        else
            return false;
        return true;
    }
    if (!sameName(expr.text, u"nz") || expr.args.empty() || expr.args.size() > 2 || !isColumn(expr.args[0]))
        return false;
    const Expr& column = *expr.args[0];
    out_ += QLatin1StringView("(SELECT ");
    // With one argument, the other branch is an empty text.
    if (expr.args.size() == 2)
        emitExpr(expr.args[1], kAny);
    else
        out_ += QLatin1StringView("''");
    out_ += QLatin1StringView(" WHERE ");
    emitColumn(column);
    out_ += QLatin1StringView(" IS NULL UNION ALL SELECT ");
    emitColumn(column);
    out_ += QLatin1StringView(" WHERE ");
    emitColumn(column);
    out_ += QLatin1StringView(" IS NOT NULL)");
    return true;
}

// (SELECT other WHERE <the other case> UNION ALL SELECT column WHERE <its
// case>); the first part left out when other is Null.
void Emitter::emitTypedChoice(const Expr* other, const Expr& column, const Expr* condition, bool whenTrue)
{
    // The false case also covers a Null condition, so exactly one of the two SELECTs yields a row
    // whether c is Null, true or false.
    const auto emitCase = [&](bool truth) {
        out_ += QLatin1StringView(" WHERE ");
        if (truth) {
            out_ += u'(';
            emitExpr(condition, kAny);
            out_ += u')';
        } else {
            out_ += u'(';
            emitExpr(condition, kAny);
            out_ += QLatin1StringView(") IS NULL OR NOT (");
            emitExpr(condition, kAny);
            out_ += u')';
        }
    };
    out_ += QLatin1StringView("(SELECT ");
    // When other is Null, a false or Null condition yields no row, and the scalar subquery gives
    // NULL.
    if (other->kind != ExprKind::Null) {
        emitExpr(other, kAny);
        emitCase(!whenTrue);
        out_ += QLatin1StringView(" UNION ALL SELECT ");
    }
    emitColumn(column);
    emitCase(whenTrue);
    out_ += u')';
}

void Emitter::emitColumn(const Expr& expr)
{
    // A qualifier not known in any scope, as in a compound select's ORDER BY, is dropped and only
    // the column name is written.
    if (!expr.qualifier.isEmpty()) {
        if (scope_ && scope_->knows(expr.qualifier)) {
            quoteName(expr.qualifier);
            out_ += u'.';
        }
        quoteName(expr.text);
        return;
    }
    // A declared parameter becomes ?N, where N is its 1-based place in the statement's list.
    if (const int parameter = parameterIndex(expr.text); parameter > 0) {
        out_ += u'?';
        appendPadded(out_, parameter, 1);
        return;
    }
    const int item = aliasedItem(expr.text);
    if (item < 0) {
        quoteName(expr.text);
        return;
    }
    // The alias of another item: write that item's expression.
    AliasContext& aliases = *aliases_;
    const int savedDepth = aliases.depth;
    // The expanded item is pushed on active so it cannot expand itself again; depth is restored
    // afterwards.
    aliases.active[std::size_t(aliases.depth++)] = item;
    // Parentheses keep the item's expression whole inside any operator around it.
    out_ += u'(';
    emitExpr(aliases.select->items[item].expr, kAny);
    out_ += u')';
    aliases.depth = savedDepth;
}

// The select-list item whose alias `name` is, when the name stands for it
// here; -1 otherwise.
int Emitter::aliasedItem(QStringView name) const
{
    // At the nesting limit, no name is taken as an alias. Otherwise the first item whose alias
    // matches is used, unless it is already being written, or is a column aliased to its own name
    // (written the same anyway), or holds an aggregate in WHERE or GROUP BY.
    if (!aliases_ || aliases_->depth >= AliasContext::kMaxNesting)
        return -1;
    const Select& select = *aliases_->select;
    for (int i = 0; i < select.items.size(); ++i) {
        const SelectItem& item = select.items[i];
        if (item.alias.isEmpty() || !sameName(item.alias, name))
            continue;
        if (aliases_->isActive(i))
            return -1;
        if (item.expr->kind == ExprKind::Column && sameName(item.expr->text, item.alias))
            return -1;
        if (!aliases_->aggregatesAllowed && containsAggregate(item.expr))
            return -1;
        return i;
    }
    return -1;
}

int Emitter::parameterIndex(QStringView name) const
{
    // Returns the 1-based position of the first declared parameter that sameName matches, or 0
    // when none does.
    for (int i = 0; i < statement_.parameters.size(); ++i) {
        if (sameName(statement_.parameters[i], name))
            return i + 1;
    }
    return 0;
}

void Emitter::emitText(const Expr& expr)
{
    if (expr.text.contains(u'\0')) {
        // A NUL would end the statement's text: the value goes as the hex
        // of its UTF-8 bytes.
        out_ += QLatin1StringView("CAST(X'");
        out_ += QString::fromLatin1(boundText(expr.text, expr.quote).toUtf8().toHex());
        out_ += QLatin1StringView("' AS TEXT)");
        return;
    }
    out_ += u'\'';
    if (expr.quote == u'\'') {
        out_ += expr.text; // its quotes are already doubled
    } else {
        // A text quoted with " has its doubled "" made single and each ' doubled, so the body
        // a""b'c is written 'a"b''c'.
        const QStringView text = expr.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'"') {
                out_ += c;
                ++i; // the second of a doubled quote
            } else if (c == u'\'') {
                out_ += QLatin1StringView("''");
            } else {
                out_ += c;
            }
        }
    }
    out_ += u'\'';
}

// Writes a literal (or a signed number) as the next parameter and keeps its
// value; false, writing nothing, for anything else.
bool Emitter::bindLiteral(const Expr& expr)
{
    Variant value;
    // The recorded position is the literal's own; for a signed number it becomes that of its
    // digits.
    int position = expr.position;
    switch (expr.kind) {
    case ExprKind::Text:
        value = Variant(literalText(expr));
        break;
    case ExprKind::Date:
        value = Variant(boundDate(expr.date));
        break;
    case ExprKind::True:
        value = Variant(-1);
        break;
    case ExprKind::False:
        value = Variant(0);
        break;
    case ExprKind::Number:
    case ExprKind::Unary: {
        const Expr* number = &expr;
        bool negative = false;
        if (expr.kind == ExprKind::Unary) {
            if ((expr.op != Op::Negate && expr.op != Op::Plus) || expr.left->kind != ExprKind::Number)
                return false;
            negative = expr.op == Op::Negate;
            number = expr.left;
        }
        // The sign is folded into the value, so -5 binds as the int -5.
        value = boundNumber(number->text, negative);
        if (value.isEmpty())
            return false; // written as it is
        position = number->position;
        break;
    }
    default:
        return false;
    }
    literals_->push_back(std::move(value));
    if (literalPositions_)
        literalPositions_->push_back(position);
    out_ += u'?';
    // Literal parameters are numbered after the declared ones, so with two declared parameters the
    // first literal is ?3. The count includes any entries literals_ held before this statement.
    appendPadded(out_, statement_.parameters.size() + int(literals_->size()), 1);
    return true;
}

// A crosstab column is named by its IN value's text.
void Emitter::emitLiteralName(const Expr& value)
{
    QString name;
    const Expr* literal = &value;
    // A sign is kept in the name: IN value -5 names its column "-5", and 'A' names it "A".
    if (value.kind == ExprKind::Unary) {
        name += value.op == Op::Negate ? u'-' : u'+';
        literal = value.left;
    }
    switch (literal->kind) {
    case ExprKind::Text:
        name += literalText(*literal);
        break;
    case ExprKind::Date:
        appendIsoDate(name, literal->date);
        break;
    default:
        name += literal->text;
        break;
    }
    quoteName(name);
}

void Emitter::quoteName(QStringView name)
{
    out_ += u'"';
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    if (!name.contains(u'"')) {
        out_ += name;
    } else {
        for (QChar c : name) {
            out_ += c;
            if (c == u'"')
                out_ += c;
        }
    }
    out_ += u'"';
}

} // namespace

void emitSqlite(QStringView sql, const Statement& statement, QString& out, std::vector<Variant>* literals,
                std::vector<int>* literalPositions, std::vector<int>* typedItems, const ColumnTypes* types)
{
    // Reserves room for the VALUES and SET literals plus a few more; literals already held are
    // kept and counted in parameter numbers.
    if (literals)
        literals->reserve(literals->size() + std::size_t(statement.values.size() + statement.assignments.size()) + 4);
    // A fresh Emitter is used for each call, and out is appended to, not cleared.
    Emitter(sql, statement, out, literals, literalPositions, typedItems, types).emitStatement();
}

// Returns text with each doubled quote made single; with ' as the quote, it''s gives it's. A text
// without the quote is returned as a copy.
QString boundText(QStringView text, char16_t quoteChar)
{
    const QChar quote(quoteChar);
    if (!text.contains(quote))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == quote)
            ++i; // the second of a doubled quote
    }
    return result;
}

QString boundDate(const DateLiteral& date)
{
    QString text;
    // 19 characters fit YYYY-MM-DD HH:MM:SS.
    text.reserve(19);
    appendIsoDate(text, date);
    return text;
}

Variant boundNumber(QStringView digits, bool negative)
{
    // Numbers are ASCII: digits, '.', 'E', a sign after it.
    std::array<char, 64> ascii{};
    // Texts of 64 characters or more are not bound and yield an empty Variant.
    if (digits.size() >= qsizetype(ascii.size()))
        return {};
    bool whole = true;
    long long integer = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const char c = char(digits[i].unicode());
        ascii[std::size_t(i)] = c;
        if (c >= '0' && c <= '9') {
            // Accumulation stops once the value passes the int range, so it cannot overflow. Such
            // a whole number then yields an empty Variant: 2147483647 binds, 2147483648 does not.
            if (integer <= 2147483647LL)
                integer = integer * 10 + (c - '0');
        } else {
            whole = false;
        }
    }
    if (whole) {
        if (integer > 2147483647LL)
            return {};
        return Variant(int(negative ? -integer : integer));
    }
    // A text with '.', 'E' or a sign is parsed as a double, for instance 1.5E-3 as 0.0015. The
    // whole text must be consumed, or the result is empty.
    double real = 0;
    const char* end = ascii.data() + digits.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, real);
    if (error != std::errc() || stop != end)
        return {};
    return Variant(negative ? -real : real);
}

} // namespace platform::db::jetsql
