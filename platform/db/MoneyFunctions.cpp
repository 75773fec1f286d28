#include "platform/db/MoneyFunctions.h"

#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/VbError.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace platform::db {

namespace {

// A number, or nothing for NULL, for a text that holds no number and for an
// infinity.
std::optional<ExactDecimal> exactOf(sqlite3_value* value)
{
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        return ExactDecimal::fromInteger(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        if (!std::isfinite(sqlite3_value_double(value)))
            return std::nullopt;
        return ExactDecimal::fromDouble(sqlite3_value_double(value));
    default:
        return std::nullopt;
    }
}

bool flagOf(sqlite3_value* value)
{
    return sqlite3_value_type(value) != SQLITE_NULL && sqlite3_value_double(value) != 0.0;
}

// A value past the limit gives NULL.
void resultExact(sqlite3_context* ctx, const ExactDecimal& value)
{
    const double nearest = value.toDouble();
    if (std::abs(nearest) < 999'999'999.0 || withinMoneyLimit(value))
        sqlite3_result_double(ctx, nearest);
    else
        sqlite3_result_null(ctx);
}

enum class Part { Base, Vat, Total };

// A line's amount (price × units) and how it splits.
struct LineKind {
    ExactDecimal rate;
    bool exempt = false;
    bool included = false;
};

struct LineOf {
    ExactDecimal amount;
    LineKind kind;
};

// The line of the five arguments; nothing for a line without that value: a
// NULL price or units, or a NULL rate where the value needs it (all but an
// exempt line and the base of a line whose VAT is added).
std::optional<LineOf> lineOf(sqlite3_value** argv, Part part)
{
    const bool exempt = flagOf(argv[3]);
    const bool included = flagOf(argv[4]);
    const bool needsRate = !exempt && (included || part != Part::Base);
    const auto price = exactOf(argv[0]);
    const auto units = exactOf(argv[1]);
    const auto rate = exactOf(argv[2]);
    if (!price || !units || (needsRate && !rate))
        return std::nullopt;
    const ExactDecimal amount = platform::lineAmount(*price, *units);
    // Two factors of at most 31 622 stay below the limit: the exact
    // comparison is left for larger ones.
    const auto small = [](sqlite3_value* v) { return std::abs(sqlite3_value_double(v)) <= 31622.0; };
    if (!(small(argv[0]) && small(argv[1])) && !withinMoneyLimit(amount))
        return std::nullopt;
    return LineOf{amount, {rate.value_or(ExactDecimal()), exempt, included}};
}

ExactDecimal partOf(const LineAmounts& amounts, Part part)
{
    switch (part) {
    case Part::Base:
        return amounts.base;
    case Part::Vat:
        return amounts.vat;
    case Part::Total:
        break;
    }
    return amounts.total();
}

bool chargesItsPrice(const LineKind& kind) { return platform::chargesItsPrice(kind.exempt, kind.included); }

// A line's value: exact, but the VAT of a line whose price includes VAT is
// what the line charges, its rounded total less its rounded base.
ExactDecimal partOf(const LineOf& line, Part part)
{
    const LineKind& k = line.kind;
    if (part == Part::Vat && chargesItsPrice(k))
        return chargedAmounts(line.amount, k.rate, k.exempt, k.included).vat;
    return partOf(amountSplit(line.amount, k.rate, k.exempt, k.included), part);
}

template <Part part>
void lineValue(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        if (const auto line = lineOf(argv, part))
            resultExact(ctx, partOf(*line, part));
        else
            sqlite3_result_null(ctx);
    } catch (const VbError&) {
        sqlite3_result_null(ctx); // an overflow or a division by zero
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// An aggregate's state, made zeroed at its first row; none when memory runs
// out (said to SQLite).
template <typename State>
State* aggregateState(sqlite3_context* ctx)
{
    auto* state = static_cast<State*>(sqlite3_aggregate_context(ctx, sizeof(State)));
    if (!state)
        sqlite3_result_error_nomem(ctx);
    return state;
}

// An invoice's lines, their amounts added by kind (an invoice's lines share
// one). The split is taken once per kind, on the sum: the lines' exact bases
// add up to it, where adding each line's 34-digit quotient would fall short
// of a half cent the exact sum reaches. SQLite's aggregate memory is not
// aligned for a 128-bit integer: the sums live on the heap, made at the
// first line and freed by the final.
struct LineSum {
    std::vector<LineOf>* sums;
    bool unreadable; // a line without its value: the sum has none either
};

template <Part part>
void lineSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    auto* state = aggregateState<LineSum>(ctx);
    if (!state || state->unreadable)
        return; // the sum has no value whatever the other lines hold
    try {
        const auto line = lineOf(argv, part);
        if (!line) {
            state->unreadable = true;
            return;
        }
        if (!state->sums)
            state->sums = new std::vector<LineOf>();
        auto same = std::find_if(state->sums->begin(), state->sums->end(), [&](const LineOf& sum) {
            return sum.kind.rate == line->kind.rate && sum.kind.exempt == line->kind.exempt &&
                   sum.kind.included == line->kind.included;
        });
        if (same == state->sums->end())
            state->sums->push_back(*line);
        else
            same->amount += line->amount;
    } catch (const VbError&) {
        state->unreadable = true;
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

template <Part part>
void lineSumFinal(sqlite3_context* ctx) noexcept
{
    auto* state = static_cast<LineSum*>(sqlite3_aggregate_context(ctx, 0));
    const std::unique_ptr<std::vector<LineOf>> sums(state ? state->sums : nullptr);
    if (!sums || state->unreadable) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        // Amounts whose price includes VAT are charged per rate (chargedAmounts,
        // already cents); the others add their exact values and round once.
        ExactDecimal charged;
        ExactDecimal exact;
        for (const LineOf& sum : *sums) {
            const LineKind& k = sum.kind;
            if (chargesItsPrice(k))
                charged += partOf(chargedAmounts(sum.amount, k.rate, k.exempt, k.included), part);
            else
                exact += partOf(amountSplit(sum.amount, k.rate, k.exempt, k.included), part);
        }
        resultExact(ctx, charged + exact.rounded(2));
    } catch (const VbError&) {
        sqlite3_result_null(ctx);
    }
}

// Lines' amounts (price × units) added exactly, on the heap as LineSum's.
struct AmountSum {
    ExactDecimal* sum;
    bool unreadable; // a line without its value: the sum has none either
};

void amountSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    auto* state = aggregateState<AmountSum>(ctx);
    if (!state || state->unreadable)
        return;
    try {
        const auto price = exactOf(argv[0]);
        const auto units = exactOf(argv[1]);
        const ExactDecimal amount = price && units ? platform::lineAmount(*price, *units) : ExactDecimal();
        if (!price || !units || !withinMoneyLimit(amount)) {
            state->unreadable = true;
            return;
        }
        if (!state->sum)
            state->sum = new ExactDecimal();
        *state->sum += amount;
    } catch (const VbError&) {
        state->unreadable = true;
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

void amountSumFinal(sqlite3_context* ctx) noexcept
{
    auto* state = static_cast<AmountSum*>(sqlite3_aggregate_context(ctx, 0));
    const std::unique_ptr<ExactDecimal> sum(state ? state->sum : nullptr);
    if (state && state->unreadable)
        sqlite3_result_null(ctx);
    else
        resultExact(ctx, sum ? *sum : ExactDecimal());
}

// A line's share of what its invoice charges: the five arguments of the
// line, then the amount of the invoice's lines before it.
template <Part part>
void lineShare(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        const auto line = lineOf(argv, Part::Total);
        const auto before = exactOf(argv[5]);
        if (!line || !before) {
            sqlite3_result_null(ctx);
            return;
        }
        const LineKind& k = line->kind;
        // Past the limit the invoice has no figures: nor have its rows.
        const LineAmounts upTo = chargedAmounts(*before + line->amount, k.rate, k.exempt, k.included);
        if (!withinMoneyLimit(upTo.base) || !withinMoneyLimit(upTo.vat) || !withinMoneyLimit(upTo.total())) {
            sqlite3_result_null(ctx);
            return;
        }
        resultExact(ctx, partOf(chargedShare(*before, line->amount, k.rate, k.exempt, k.included), part));
    } catch (const VbError&) {
        sqlite3_result_null(ctx);
    }
}

void lineAmount(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        const auto price = exactOf(argv[0]);
        const auto units = exactOf(argv[1]);
        if (price && units)
            resultExact(ctx, platform::lineAmount(*price, *units));
        else
            sqlite3_result_null(ctx);
    } catch (const VbError&) {
        sqlite3_result_null(ctx);
    }
}

void exactDiff(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        const auto a = exactOf(argv[0]);
        const auto b = exactOf(argv[1]);
        if (a && b)
            resultExact(ctx, *a - *b);
        else
            sqlite3_result_null(ctx);
    } catch (const VbError&) {
        sqlite3_result_null(ctx);
    }
}

void cents(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        if (const auto value = exactOf(argv[0]))
            resultExact(ctx, value->rounded(2));
        else
            sqlite3_result_null(ctx);
    } catch (const VbError&) {
        sqlite3_result_null(ctx);
    }
}

constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

} // namespace

void registerMoneyFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "jet_linebase", 5, kPure, nullptr, &lineValue<Part::Base>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_linevat", 5, kPure, nullptr, &lineValue<Part::Vat>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_linetotal", 5, kPure, nullptr, &lineValue<Part::Total>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_sumlinebase", 5, kPure, nullptr, nullptr, &lineSumStep<Part::Base>,
                               &lineSumFinal<Part::Base>, nullptr);
    sqlite3_create_function_v2(db, "jet_sumlinevat", 5, kPure, nullptr, nullptr, &lineSumStep<Part::Vat>,
                               &lineSumFinal<Part::Vat>, nullptr);
    sqlite3_create_function_v2(db, "jet_sumlineamount", 2, kPure, nullptr, nullptr, &amountSumStep, &amountSumFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_linesharebase", 6, kPure, nullptr, &lineShare<Part::Base>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_linesharevat", 6, kPure, nullptr, &lineShare<Part::Vat>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_linesharetotal", 6, kPure, nullptr, &lineShare<Part::Total>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_lineamount", 2, kPure, nullptr, &lineAmount, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_cents", 1, kPure, nullptr, &cents, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_exactdiff", 2, kPure, nullptr, &exactDiff, nullptr, nullptr, nullptr);
}

} // namespace platform::db
