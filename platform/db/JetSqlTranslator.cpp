/*
 * Translates Jet SQL into SQLite SQL by tokenizing the text, parsing it into a tree in a
 * per-thread workspace and a stack arena, then emitting SQLite text from that tree.
 * translateJetSql keeps recent translations by exact text in a least-recently-used cache.
 * translateJetSqlBindingLiterals keeps INSERT, UPDATE and DELETE translations by shape, with a
 * plan of where each bound value comes from, and rebuilds the values from the new statement's
 * tokens on a hit. Each schema fingerprint gets its own caches, looked up under one global mutex,
 * and each cache guards itself with its own mutex.
 */
#include "platform/db/JetSqlTranslator.h"

#include "platform/db/ColumnTypes.h"
#include "platform/db/JetSqlEmitter.h"
#include "platform/db/JetSqlParser.h"

#include <QHash>

#include <algorithm>
#include <memory>

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace platform::db {

// Keeps the error number the header publishes equal to the one the parser throws with.
static_assert(kJetSqlSyntaxError == jetsql::kSyntaxErrorNumber);

namespace {

// Bounds both caches: TranslationCache drops its least recently used entry past it, while
// ShapeCache empties itself on reaching it.
constexpr int kCacheCapacity = 1024;

// Most recently used translations, by text.
class TranslationCache {
public:
    std::optional<Translation> find(const QString& text)
    {
        std::lock_guard lock(mutex_);
        const auto found = index_.constFind(text);
        if (found == index_.constEnd())
            return std::nullopt;
        // splice moves the hit to the front without invalidating any list iterator, so the
        // iterators stored in index_ stay valid.
        entries_.splice(entries_.begin(), entries_, found.value());
        return found.value()->translation;
    }

    void insert(const QString& text, const Translation& translation)
    {
        std::lock_guard lock(mutex_);
        // Another thread may have inserted the same text between its find and this insert; the
        // first entry is kept.
        if (index_.contains(text))
            return;
        entries_.push_front(Entry{text, translation});
        index_.insert(text, entries_.begin());
        // The 1025th entry evicts the back of the list; its text is removed from index_ before
        // pop_back destroys it.
        if (int(index_.size()) > kCacheCapacity) {
            index_.remove(entries_.back().text);
            entries_.pop_back();
        }
    }

private:
    struct Entry {
        QString text;
        Translation translation;
    };
    std::mutex mutex_;
    std::list<Entry> entries_; // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
};

// One cache for each schema the translations were made for (0: none).
template <class Cache>
Cache& cacheFor(const ColumnTypes* types)
{
    static std::mutex mutex;
    static std::map<std::uint64_t, std::unique_ptr<Cache>> caches;
    std::lock_guard lock(mutex);
    // A null schema maps to key 0. Caches are never removed from the map, so the returned
    // reference stays valid after the lock is released.
    auto& cache = caches[types ? types->fingerprint() : 0];
    if (!cache)
        cache = std::make_unique<Cache>();
    return *cache;
}

// Working storage reused by every translation on a thread.
struct Workspace {
    std::vector<jetsql::Token> tokens;
    jetsql::ParserScratch scratch;
};

StatementKind kindOf(jetsql::StatementType type)
{
    switch (type) {
    case jetsql::StatementType::Select:
    case jetsql::StatementType::Transform:
        return StatementKind::Select;
    case jetsql::StatementType::Insert:
        return StatementKind::Insert;
    case jetsql::StatementType::Update:
        return StatementKind::Update;
    case jetsql::StatementType::Delete:
        return StatementKind::Delete;
    }
    return StatementKind::Other;
}

Translation translate(const QString& jetSql, const ColumnTypes* types, std::vector<Variant>* literals,
                      std::vector<int>* literalPositions = nullptr)
{
    // Reused across calls on a thread, so the token vector and scratch keep their capacity.
    thread_local Workspace workspace;
    const QStringView sql(jetSql);
    jetsql::tokenize(sql, workspace.tokens);
    workspace.scratch.clear(); // after an error it may hold a half-built list

    // A 16 KiB stack buffer backs the parse tree's arena, aligned so the arena can place any node
    // type.
    alignas(std::max_align_t) std::byte buffer[16 * 1024];
    jetsql::Arena arena(buffer, sizeof buffer);
    jetsql::Parser parser(sql, workspace.tokens, arena, workspace.scratch);
    const jetsql::Statement* statement = parser.parseStatement();

    Translation translation;
    // Reserves half again the input plus 32, e.g. 182 characters for a 100-character statement.
    translation.sql.reserve(jetSql.size() + jetSql.size() / 2 + 32);
    // With null `literals` (as from translateJetSqlUncached) no vectors are passed in to receive
    // bound values or their source positions.
    jetsql::emitSqlite(sql, *statement, translation.sql, literals, literalPositions, &translation.computedColumns,
                       types);
    translation.kind = kindOf(statement->type);
    for (QStringView name : statement->parameters)
        translation.parameterNames.append(name.toString());
    return translation;
}

// Statements that differ only in their literal values translate alike: the
// bound translation of an INSERT, UPDATE or DELETE is kept by its shape (its
// tokens with each literal replaced by its kind) with where each bound value
// comes from, so the next statement of that shape is only tokenized. A shape
// is kept only when every literal of it is bound.
struct ShapeSlot {
    // Text, Date and Number values are read again from the token on each use, while a Constant
    // replays the stored value.
    enum Kind : std::uint8_t { Text, Date, Number, Constant };
    // Index of the token in the tokenized statement that supplies this value.
    int token = 0;
    Kind kind = Constant;
    // Set when the bound value equals the negated reading of the number token rather than its
    // positive reading.
    bool negative = false;
    Variant constant; // True/False
};

struct ShapeEntry {
    Translation translation;
    std::vector<ShapeSlot> plan;
};

// The class of a number token as binding sees it: a whole number that fits in
// 32 bits, one that does not, or any other number.
QChar numberClass(QStringView digits)
{
    // Strings of 63 or more characters are class L without being scanned.
    if (digits.size() >= 63)
        return u'L';
    long long integer = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return u'R';
        // Accumulation stops once past 2147483647, so the value stays small enough for long long;
        // "2147483648" gives B, "12.5" meets '.' and gives R.
        if (integer <= 2147483647LL)
            integer = integer * 10 + (c.unicode() - u'0');
    }
    return integer > 2147483647LL ? u'B' : u'I';
}

// Writes the shape of the tokens into `key` (a buffer reused by the caller).
void shapeKey(QStringView sql, const std::vector<jetsql::Token>& tokens, QString& key)
{
    // resize(0) keeps the buffer's capacity for the next key.
    key.resize(0);
    for (const jetsql::Token& token : tokens) {
        switch (token.kind) {
        case jetsql::TokenKind::End:
            return;
        case jetsql::TokenKind::Text:
            key += u'\x01';
            // The quote character is part of the key because boundText reads the value with it.
            key += QChar(token.quote);
            break;
        case jetsql::TokenKind::Date:
            key += u'\x02';
            break;
        case jetsql::TokenKind::Number:
            key += u'\x03';
            // The number's class is part of the key because it decides how the number is bound; an
            // integer beyond 32 bits stays in the SQL text.
            key += numberClass(token.value);
            break;
        default:
            key += u'\x04';
            // Every other token enters the key as its exact source text, so keywords and names
            // must match character for character.
            key += sql.mid(token.position, token.length);
            break;
        }
    }
}

bool isLiteralToken(const jetsql::Token& token)
{
    return token.kind == jetsql::TokenKind::Text || token.kind == jetsql::TokenKind::Date
        || token.kind == jetsql::TokenKind::Number;
}

// The plan of a bound translation, or nothing when some literal of the
// statement stays written in it.
std::optional<std::vector<ShapeSlot>> planOf(const std::vector<jetsql::Token>& tokens,
                                              const std::vector<Variant>& literals,
                                              const std::vector<int>& positions)
{
    std::vector<ShapeSlot> plan;
    plan.reserve(literals.size());
    // Marks the tokens that supply a bound value; any literal token left unmarked rules out a
    // plan.
    std::vector<bool> covered(tokens.size(), false);
    for (std::size_t i = 0; i < literals.size(); ++i) {
        // Relies on tokens being sorted by position.
        const auto found = std::lower_bound(tokens.begin(), tokens.end(), positions[i],
                                            [](const jetsql::Token& token, int position) {
                                                return token.position < position;
                                            });
        // A value that does not start at a token, or that starts at the End token, cannot be read
        // again from a later statement's tokens.
        if (found == tokens.end() || found->position != positions[i] || found->kind == jetsql::TokenKind::End)
            return std::nullopt;
        const int index = int(found - tokens.begin());
        ShapeSlot slot;
        slot.token = index;
        switch (found->kind) {
        case jetsql::TokenKind::Text:
            slot.kind = ShapeSlot::Text;
            break;
        case jetsql::TokenKind::Date:
            slot.kind = ShapeSlot::Date;
            break;
        case jetsql::TokenKind::Number: {
            slot.kind = ShapeSlot::Number;
            const Variant positive = jetsql::boundNumber(found->value, false);
            if (positive.isEmpty())
                return std::nullopt;
            slot.negative = !(literals[i] == positive);
            // If the value matches neither the positive nor the negative reading of the token, it
            // cannot be rebuilt, so there is no plan.
            if (slot.negative && !(literals[i] == jetsql::boundNumber(found->value, true)))
                return std::nullopt;
            break;
        }
        default:
            slot.kind = ShapeSlot::Constant;
            slot.constant = literals[i];
            break;
        }
        covered[std::size_t(index)] = true;
        plan.push_back(std::move(slot));
    }
    // A literal written into the SQL would carry this statement's value into every later statement
    // of the shape; e.g. an INSERT holding 5000000000 keeps no plan.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (isLiteralToken(tokens[i]) && !covered[i])
            return std::nullopt;
    return plan;
}

class ShapeCache {
public:
    std::shared_ptr<const ShapeEntry> find(const QString& key)
    {
        std::lock_guard lock(mutex_);
        const auto found = entries_.constFind(key);
        // Hands out a shared_ptr so an entry stays alive even if a concurrent insert clears the
        // map.
        return found == entries_.constEnd() ? nullptr : found.value();
    }
    void insert(const QString& key, std::shared_ptr<const ShapeEntry> entry)
    {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= kCacheCapacity)
            entries_.clear(); // shapes are few; a flood of them starts afresh
        entries_.insert(key, std::move(entry));
    }

private:
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const ShapeEntry>> entries_;
};

} // namespace

Translation translateJetSqlUncached(const QString& jetSql, const ColumnTypes* types)
{
    return translate(jetSql, types, nullptr);
}

BoundTranslation translateJetSqlBindingLiterals(const QString& jetSql, const ColumnTypes* types)
{
    ShapeCache& shapes = cacheFor<ShapeCache>(types);
    // Uses its own token buffer, because translate tokenizes again into the workspace on a miss.
    thread_local std::vector<jetsql::Token> tokens;
    thread_local QString key;
    const QStringView sql(jetSql);
    jetsql::tokenize(sql, tokens);
    shapeKey(sql, tokens, key);
    BoundTranslation bound;
    if (const auto entry = shapes.find(key)) {
        bound.translation = entry->translation;
        bound.literals.reserve(entry->plan.size());
        for (const ShapeSlot& slot : entry->plan) {
            // An equal key means the same token sequence up to End, so every plan index is valid
            // in these tokens.
            const jetsql::Token& token = tokens[std::size_t(slot.token)];
            switch (slot.kind) {
            case ShapeSlot::Text:
                bound.literals.emplace_back(jetsql::boundText(token.value, token.quote));
                break;
            case ShapeSlot::Date:
                bound.literals.emplace_back(jetsql::boundDate(token.date));
                break;
            case ShapeSlot::Number:
                bound.literals.push_back(jetsql::boundNumber(token.value, slot.negative));
                break;
            case ShapeSlot::Constant:
                bound.literals.push_back(slot.constant);
                break;
            }
        }
        return bound;
    }
    std::vector<int> positions;
    // On a miss the full translation also records where each bound literal starts, which planOf
    // needs.
    bound.translation = translate(jetSql, types, &bound.literals, &positions);
    if (bound.translation.kind == StatementKind::Insert || bound.translation.kind == StatementKind::Update
        || bound.translation.kind == StatementKind::Delete) {
        if (auto plan = planOf(tokens, bound.literals, positions))
            shapes.insert(key, std::make_shared<const ShapeEntry>(ShapeEntry{bound.translation, std::move(*plan)}));
    }
    return bound;
}

Translation translateJetSql(const QString& jetSql, const ColumnTypes* types)
{
    TranslationCache& cache = cacheFor<TranslationCache>(types);
    if (auto cached = cache.find(jetSql))
        return *std::move(cached);
    Translation translation = translateJetSqlUncached(jetSql, types);
    // Two threads missing on the same text may both translate it; insert keeps the first result.
    cache.insert(jetSql, translation);
    return translation;
}

} // namespace platform::db
