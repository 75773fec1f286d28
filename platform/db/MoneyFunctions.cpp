#include "platform/db/MoneyFunctions.h"

#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/VbError.h"

#include <memory>
#include <optional>
#include <sqlite3.h>

namespace platform::db {

namespace {

// A number, or nothing for NULL and for a text that holds no number.
std::optional<ExactDecimal> exactOf(sqlite3_value* value)
{
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        return ExactDecimal::fromInteger(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return ExactDecimal::fromDouble(sqlite3_value_double(value));
    default:
        return std::nullopt;
    }
}

bool flagOf(sqlite3_value* value)
{
    return sqlite3_value_type(value) != SQLITE_NULL && sqlite3_value_double(value) != 0.0;
}

void resultExact(sqlite3_context* ctx, const ExactDecimal& value) { sqlite3_result_double(ctx, value.toDouble()); }

void resultError(sqlite3_context* ctx, const VbError& e)
{
    const QByteArray utf8 = e.description().toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

enum class Part { Base, Vat, Total };

// The line of the five arguments; false for a line without that value: a
// NULL price or units, or a NULL rate where the value needs it (all but an
// exempt line and the base of a line whose VAT is added).
bool lineOf(sqlite3_value** argv, Part part, LineAmounts& line)
{
    const bool exempt = flagOf(argv[3]);
    const bool included = flagOf(argv[4]);
    const bool needsRate = !exempt && (included || part != Part::Base);
    const auto price = exactOf(argv[0]);
    const auto units = exactOf(argv[1]);
    const auto rate = exactOf(argv[2]);
    if (!price || !units || (needsRate && !rate))
        return false;
    line = lineAmounts(*price, *units, rate.value_or(ExactDecimal()), exempt, included);
    return true;
}

ExactDecimal partOf(const LineAmounts& line, Part part)
{
    switch (part) {
    case Part::Base:
        return line.base;
    case Part::Vat:
        return line.vat;
    case Part::Total:
        break;
    }
    return line.total();
}

template <Part part>
void lineValue(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        LineAmounts line;
        if (lineOf(argv, part, line))
            resultExact(ctx, partOf(line, part));
        else
            sqlite3_result_null(ctx);
    } catch (const VbError& e) {
        resultError(ctx, e);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// SQLite's aggregate memory is not aligned for a 128-bit integer: the exact
// sum lives on the heap, made at the first line and freed by the final.
struct LineSum {
    ExactDecimal* sum;
    bool failed;
};

template <Part part>
void lineSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    auto* state = static_cast<LineSum*>(sqlite3_aggregate_context(ctx, sizeof(LineSum)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (state->failed)
        return;
    try {
        LineAmounts line;
        if (!lineOf(argv, part, line))
            return;
        if (!state->sum)
            state->sum = new ExactDecimal();
        *state->sum += partOf(line, part);
    } catch (const VbError& e) {
        state->failed = true;
        resultError(ctx, e);
    } catch (const std::bad_alloc&) {
        state->failed = true;
        sqlite3_result_error_nomem(ctx);
    }
}

void lineSumFinal(sqlite3_context* ctx) noexcept
{
    auto* state = static_cast<LineSum*>(sqlite3_aggregate_context(ctx, 0));
    const std::unique_ptr<ExactDecimal> sum(state ? state->sum : nullptr);
    if (state && state->failed)
        return;
    if (!sum) {
        sqlite3_result_null(ctx);
        return;
    }
    resultExact(ctx, sum->rounded(2));
}

void lineAmount(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept
{
    try {
        const auto price = exactOf(argv[0]);
        const auto units = exactOf(argv[1]);
        if (price && units)
            resultExact(ctx, *price * *units);
        else
            sqlite3_result_null(ctx);
    } catch (const VbError& e) {
        resultError(ctx, e);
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
    } catch (const VbError& e) {
        resultError(ctx, e);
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
                               &lineSumFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_sumlinevat", 5, kPure, nullptr, nullptr, &lineSumStep<Part::Vat>,
                               &lineSumFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_lineamount", 2, kPure, nullptr, &lineAmount, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_exactdiff", 2, kPure, nullptr, &exactDiff, nullptr, nullptr, nullptr);
}

} // namespace platform::db
