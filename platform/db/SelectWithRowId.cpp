#include "platform/db/SelectWithRowId.h"

#include "platform/VbError.h"
#include "platform/db/JetSqlParser.h"

#include <cstddef>
#include <vector>

namespace platform::db {

namespace {

using namespace jetsql;

// The name the table goes by in the FROM tree (its alias, else its name),
// counting how often it appears.
void findTable(const Source* source, QStringView table, int& count, QStringView& qualifier)
{
    if (!source)
        return;
    switch (source->kind) {
    case Source::Kind::Table:
        if (sameName(source->name, table)) {
            ++count;
            qualifier = source->alias.isEmpty() ? source->name : source->alias;
        }
        break;
    case Source::Kind::Join:
        findTable(source->left, table, count, qualifier);
        findTable(source->right, table, count, qualifier);
        break;
    case Source::Kind::Derived: break;
    }
}

QString bracketed(QStringView name)
{
    return QLatin1Char('[') + name.toString() + QLatin1Char(']');
}

// The statement's one plain select; null when it is anything else.
const Select* plainSelect(QStringView sql, std::vector<Token>& tokens, Arena& arena, ParserScratch& scratch)
{
    const Statement* statement = nullptr;
    try {
        tokenize(sql, tokens);
        Parser parser(sql, tokens, arena, scratch);
        statement = parser.parseStatement();
    } catch (const VbError&) {
        return nullptr;
    }
    if (statement->type != StatementType::Select || !statement->query || statement->query->selects.size() != 1)
        return nullptr;
    const Select* select = statement->query->selects[0];
    if (select->distinct || !select->groupBy.empty() || select->having)
        return nullptr;
    return select;
}

} // namespace

QString soleTableOf(const QString& jetSql)
{
    std::vector<Token> tokens;
    ParserScratch scratch;
    alignas(std::max_align_t) std::byte buffer[8 * 1024];
    Arena arena(buffer, sizeof buffer);
    const Select* select = plainSelect(QStringView(jetSql), tokens, arena, scratch);
    if (!select || select->from.size() != 1 || select->from[0]->kind != Source::Kind::Table)
        return {};
    return select->from[0]->name.toString();
}

QString selectWithRowId(const QString& jetSql, const QString& table)
{
    const QStringView sql(jetSql);
    std::vector<Token> tokens;
    ParserScratch scratch;
    alignas(std::max_align_t) std::byte buffer[8 * 1024];
    Arena arena(buffer, sizeof buffer);
    const Select* select = plainSelect(sql, tokens, arena, scratch);
    if (!select)
        return {};
    int count = 0;
    QStringView qualifier;
    for (const Source* source : select->from)
        findTable(source, table, count, qualifier);
    if (count != 1)
        return {};

    // The select list ends at the first FROM outside parentheses after
    // the first SELECT.
    std::size_t i = 0;
    while (i < tokens.size() && !(tokens[i].kind == TokenKind::Word && tokens[i].keyword == Keyword::Select))
        ++i;
    int depth = 0;
    for (; i < tokens.size() && tokens[i].kind != TokenKind::End; ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Symbol && token.symbol == Symbol::LeftParen)
            ++depth;
        else if (token.kind == TokenKind::Symbol && token.symbol == Symbol::RightParen)
            --depth;
        else if (depth == 0 && token.kind == TokenKind::Word && token.keyword == Keyword::From) {
            const QString column = QStringLiteral(", ") + bracketed(qualifier) + QStringLiteral(".[rowid] AS ") +
                                   bracketed(kRowIdColumn) + QLatin1Char(' ');
            return jetSql.left(token.position) + column + jetSql.mid(token.position);
        }
    }
    return {};
}

std::vector<std::int64_t> takeRowIds(ResultTable& rows)
{
    const int n = rows.columnCount() - 1;
    std::vector<std::int64_t> ids;
    if (n < 1)
        return ids;
    std::vector<ColumnInfo> columns(rows.columns().begin(), rows.columns().end() - 1);
    ResultTable plain(std::move(columns));
    plain.reserveRows(rows.rowCount());
    ids.reserve(static_cast<size_t>(rows.rowCount()));
    CellVector& cells = plain.cells();
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < n; ++c)
            cells.push_back(std::move(rows.value(r, c)));
        const Variant& id = rows.value(r, n);
        switch (id.type()) {
        case VarType::Long: ids.push_back(id.longValue()); break;
        case VarType::Integer: ids.push_back(id.integerValue()); break;
        case VarType::Double: ids.push_back(static_cast<std::int64_t>(id.doubleValue())); break;
        default: ids.push_back(0); break;
        }
    }
    rows = std::move(plain);
    return ids;
}

} // namespace platform::db
