#include "platform/db/JetFunctions.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/Format.h"
#include "platform/ExactDecimal.h"
#include "platform/StringFunctions.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/JetCollation.h"
#include "platform/db/JetLike.h"
#include "platform/db/MoneyFunctions.h"
#include "platform/db/StorageFormat.h"

#include <memory>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace platform::db {

namespace {

// ---- reading arguments ----------------------------------------------------

bool isNull(sqlite3_value* value) { return sqlite3_value_type(value) == SQLITE_NULL; }

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            return true;
    }
    return false;
}

std::string_view utf8Of(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

QString stringOf(sqlite3_value* value)
{
    const std::string_view utf8 = utf8Of(value);
    return storedText(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Variant variantOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_value_int64(value);
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<int>(n));
        return Variant(static_cast<double>(n));
    }
    case SQLITE_FLOAT:
        return Variant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return Variant(stringOf(value));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        return Variant(QByteArray(data, sqlite3_value_bytes(value)));
    }
    default:
        return Variant::null();
    }
}

// As variantOf, but an ISO date text is a Date.
Variant dateAwareVariantOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const QString text = stringOf(value);
        if (const auto date = parseIsoDateText(text))
            return Variant(*date);
        return Variant(text);
    }
    return variantOf(value);
}

DateValue dateOf(sqlite3_value* value)
{
    const Variant v = dateAwareVariantOf(value);
    return v.type() == VarType::Date ? v.dateValue() : CDate(v);
}

// The text of a value as Jet converts it for text operations.
QString textOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT:
        return stringOf(value);
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    default:
        return CStr(variantOf(value));
    }
}

double numberOf(sqlite3_value* value) { return CDbl(variantOf(value)); }
std::int32_t longOf(sqlite3_value* value) { return CLng(variantOf(value)); }

// ---- results --------------------------------------------------------------

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text64(ctx, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

void resultDate(sqlite3_context* ctx, DateValue date) { resultText(ctx, isoDateText(date)); }

void resultDouble(sqlite3_context* ctx, double value)
{
    if (!std::isfinite(value))
        throw VbError(vberr::Overflow);
    sqlite3_result_double(ctx, value);
}

void resultError(sqlite3_context* ctx, const QString& description)
{
    const QByteArray utf8 = description.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

// Run-time errors become SQL errors; nothing is thrown across SQLite.
using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

template <Body body>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    try {
        body(ctx, argc, argv);
    } catch (const VbError& e) {
        resultError(ctx, e.description());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "Error", -1);
    }
}

// Calls `body` unless an argument is NULL, which gives NULL.
template <Body body>
void nullPropagating(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    body(ctx, argc, argv);
}

// A conversion of a text that cannot be read gives NULL (type mismatch on a
// String); every other error stays an error.
template <typename Convert>
void convertOrNull(sqlite3_context* ctx, sqlite3_value* arg, const Variant& value, Convert convert)
{
    try {
        convert(value);
    } catch (const VbError& e) {
        if (e.number() == vberr::TypeMismatch && sqlite3_value_type(arg) == SQLITE_TEXT) {
            sqlite3_result_null(ctx);
            return;
        }
        throw;
    }
}

// ---- operators ------------------------------------------------------------

void appendUtf8Piece(std::string& out, sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: break;
    case SQLITE_TEXT: out.append(utf8Of(value)); break;
    case SQLITE_INTEGER: out.append(std::to_string(sqlite3_value_int64(value))); break;
    default: out.append(CStr(variantOf(value)).toStdString()); break;
    }
}

void fnConcat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) && isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string out;
    appendUtf8Piece(out, argv[0]);
    appendUtf8Piece(out, argv[1]);
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const double a = numberOf(argv[0]);
    const double b = numberOf(argv[1]);
    if (b == 0.0)
        throw VbError(vberr::DivisionByZero);
    resultDouble(ctx, a / b);
}

void fnIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::int64_t a = longOf(argv[0]);
    const std::int64_t b = longOf(argv[1]);
    if (b == 0)
        throw VbError(vberr::DivisionByZero);
    const std::int64_t q = a / b;
    if (q > std::numeric_limits<std::int32_t>::max())
        throw VbError(vberr::Overflow);
    sqlite3_result_int64(ctx, q);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::int64_t a = longOf(argv[0]);
    const std::int64_t b = longOf(argv[1]);
    if (b == 0)
        throw VbError(vberr::DivisionByZero);
    sqlite3_result_int64(ctx, a % b);
}

void fnPow(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const double a = numberOf(argv[0]);
    const double b = numberOf(argv[1]);
    if ((a < 0.0 && b != std::trunc(b)) || (a == 0.0 && b < 0.0))
        throw VbError(vberr::InvalidProcedureCall);
    resultDouble(ctx, std::pow(a, b));
}

// An amount rounded on its decimal digits, halves away from zero: 0.605
// (stored as 0.60499999…) gives 0.61.
void fnRoundHalfAway(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::int32_t places = longOf(argv[1]);
    if (places < 0 || places > 15)
        throw VbError(vberr::InvalidProcedureCall);
    resultDouble(ctx, ExactDecimal::fromDouble(numberOf(argv[0])).rounded(places).toDouble());
}

// ---- Format and strings ---------------------------------------------------

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = argc > 1 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    resultText(ctx, Format(dateAwareVariantOf(argv[0]), pattern));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, Len(textOf(argv[0]))); }

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, Left(textOf(argv[0]), longOf(argv[1])));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, Right(textOf(argv[0]), longOf(argv[1])));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString text = textOf(argv[0]);
    const int start = longOf(argv[1]);
    resultText(ctx, argc > 2 ? Mid(text, start, longOf(argv[2])) : Mid(text, start));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, UCase(textOf(argv[0]))); }
void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, LCase(textOf(argv[0]))); }
void fnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, Trim(textOf(argv[0]))); }
void fnLTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, LTrim(textOf(argv[0]))); }
void fnRTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, RTrim(textOf(argv[0]))); }

void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc > 2)
        sqlite3_result_int(ctx, InStr(longOf(argv[0]), textOf(argv[1]), textOf(argv[2])));
    else
        sqlite3_result_int(ctx, InStr(textOf(argv[0]), textOf(argv[1])));
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, Space(longOf(argv[0]))); }

void fnReplace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, Replace(textOf(argv[0]), textOf(argv[1]), textOf(argv[2])));
}

// ---- conversions ----------------------------------------------------------

void fnCInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertOrNull(ctx, argv[0], variantOf(argv[0]), [&](const Variant& v) { sqlite3_result_int(ctx, CInt(v)); });
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertOrNull(ctx, argv[0], variantOf(argv[0]), [&](const Variant& v) { sqlite3_result_int(ctx, CLng(v)); });
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertOrNull(ctx, argv[0], variantOf(argv[0]), [&](const Variant& v) { resultDouble(ctx, CDbl(v)); });
}

void fnCBool(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertOrNull(ctx, argv[0], variantOf(argv[0]),
                  [&](const Variant& v) { sqlite3_result_int(ctx, CBool(v) ? kJetTrue : kJetFalse); });
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    convertOrNull(ctx, argv[0], dateAwareVariantOf(argv[0]), [&](const Variant& v) {
        resultDate(ctx, v.type() == VarType::Date ? v.dateValue() : CDate(v));
    });
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) { resultText(ctx, textOf(argv[0])); }

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_value(ctx, argv[0]); break;
    default: resultDouble(ctx, Val(textOf(argv[0]))); break;
    }
}

// ---- Null handling and IIf ------------------------------------------------

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, isNull(argv[0]) ? kJetTrue : kJetFalse);
}

bool conditionOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(value) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(value) != 0.0;
    default: return CBool(variantOf(value));
    }
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, conditionOf(argv[0]) ? argv[1] : argv[2]);
}

// ---- dates ----------------------------------------------------------------

template <int (*part)(DateValue)>
void fnDatePartOf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, part(dateOf(argv[0])));
}

void fnWeekday(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int first = argc > 1 ? longOf(argv[1]) : vbSunday;
    sqlite3_result_int(ctx, Weekday(dateOf(argv[0]), first));
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultDate(ctx, DateSerial(CInt(variantOf(argv[0])), CInt(variantOf(argv[1])), CInt(variantOf(argv[2]))));
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultDate(ctx, DateAdd(textOf(argv[0]), numberOf(argv[1]), dateOf(argv[2])));
}

void fnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int first = argc > 3 ? longOf(argv[3]) : vbSunday;
    sqlite3_result_int64(ctx, DateDiff(textOf(argv[0]), dateOf(argv[1]), dateOf(argv[2]), first));
}

void fnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int first = argc > 2 ? longOf(argv[2]) : vbSunday;
    const int firstWeek = argc > 3 ? longOf(argv[3]) : vbFirstJan1;
    sqlite3_result_int(ctx, DatePart(textOf(argv[0]), dateOf(argv[1]), first, firstWeek));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, Now()); }
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, Date()); }
void fnTime(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, Time()); }

// ---- LIKE -----------------------------------------------------------------

void deletePattern(void* pattern) { delete static_cast<JetLikePattern*>(pattern); }

void fnLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The pattern is read once per statement and kept with it.
    auto* pattern = static_cast<JetLikePattern*>(sqlite3_get_auxdata(ctx, 1));
    const bool cached = pattern != nullptr;
    if (!cached)
        pattern = new JetLikePattern(textOf(argv[1]));
    bool matched = false;
    try {
        matched = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? pattern->matchesUtf8(utf8Of(argv[0]))
                                                             : pattern->matches(textOf(argv[0]));
    } catch (...) {
        if (!cached)
            delete pattern;
        throw;
    }
    sqlite3_result_int(ctx, matched ? 1 : 0);
    if (!cached)
        sqlite3_set_auxdata(ctx, 1, pattern, &deletePattern); // may free it at once
}

// ---- First / Last ---------------------------------------------------------

struct KeptValue {
    sqlite3_value* value; // a copy owned by the aggregate
    bool seen;
};

void keep(sqlite3_context* ctx, sqlite3_value* arg, bool replace)
{
    auto* kept = static_cast<KeptValue*>(sqlite3_aggregate_context(ctx, sizeof(KeptValue)));
    if (!kept) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (kept->seen && !replace)
        return;
    sqlite3_value* copy = sqlite3_value_dup(arg);
    if (!copy) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value_free(kept->value);
    kept->value = copy;
    kept->seen = true;
}

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv) { keep(ctx, argv[0], false); }
void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv) { keep(ctx, argv[0], true); }

void keptFinal(sqlite3_context* ctx)
{
    // Also called when a statement is reset midway, so the copy is always freed.
    auto* kept = static_cast<KeptValue*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, kept->value);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

// ---- Sum (exact) ------------------------------------------------------------

// Each value at its shortest decimal form, added exactly (ExactDecimal.h);
// the result is the double nearest to the exact sum. Integers alone keep an
// integer sum.
// SQLite's aggregate memory is not aligned for a 128-bit integer: the exact
// sum lives on the heap, made at the first value and freed by the final.
struct MoneySum {
    std::int64_t integers;
    ExactDecimal* fractions;
    bool seen;
    bool fractional;
    bool failed;
};

void moneySumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* sum = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, sizeof(MoneySum)));
    if (!sum) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value* value = argv[0];
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL || sum->failed)
        return;
    if (!sum->fractions)
        sum->fractions = new ExactDecimal();
    sum->seen = true;
    try {
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_value_int64(value);
            if (__builtin_add_overflow(sum->integers, n, &sum->integers))
                throw runtimeError(6);
        } else {
            const double d = type == SQLITE_FLOAT ? sqlite3_value_double(value) : 0.0;
            *sum->fractions += ExactDecimal::fromDouble(d);
            sum->fractional = true;
        }
    } catch (const VbError& e) {
        sum->failed = true;
        resultError(ctx, e.description());
    }
}

void moneySumResult(sqlite3_context* ctx, bool zeroWhenEmpty)
{
    auto* sum = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, 0));
    const std::unique_ptr<ExactDecimal> fractions(sum ? sum->fractions : nullptr);
    if (sum && sum->failed)
        return;
    if (!sum || !sum->seen) {
        if (zeroWhenEmpty)
            sqlite3_result_double(ctx, 0.0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    if (!sum->fractional && !zeroWhenEmpty) {
        sqlite3_result_int64(ctx, sum->integers);
        return;
    }
    try {
        const ExactDecimal integers = ExactDecimal::fromDouble(static_cast<double>(sum->integers));
        sqlite3_result_double(ctx, (integers + *fractions).toDouble());
    } catch (const VbError& e) {
        resultError(ctx, e.description());
    }
}

void moneySumFinal(sqlite3_context* ctx) { moneySumResult(ctx, false); }
void moneyTotalFinal(sqlite3_context* ctx) { moneySumResult(ctx, true); }

// ---- registration ---------------------------------------------------------

constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
constexpr int kVolatile = SQLITE_UTF8 | SQLITE_INNOCUOUS;

struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
    int flags = kPure;
};

template <Body body>
constexpr auto strict = &guarded<&nullPropagating<body>>;
template <Body body>
constexpr auto lenient = &guarded<body>;

const Function kFunctions[] = {
    {"jet_concat", 2, 2, lenient<fnConcat>},
    {"jet_div", 2, 2, strict<fnDiv>},
    {"jet_intdiv", 2, 2, strict<fnIntDiv>},
    {"jet_mod", 2, 2, strict<fnMod>},
    {"jet_pow", 2, 2, strict<fnPow>},
    {"jet_roundhalfaway", 2, 2, strict<fnRoundHalfAway>},
    {"jet_format", 1, 2, lenient<fnFormat>},
    {"jet_len", 1, 1, strict<fnLen>},
    {"jet_left", 2, 2, strict<fnLeft>},
    {"jet_right", 2, 2, strict<fnRight>},
    {"jet_mid", 2, 3, strict<fnMid>},
    {"jet_ucase", 1, 1, strict<fnUCase>},
    {"jet_lcase", 1, 1, strict<fnLCase>},
    {"jet_trim", 1, 1, strict<fnTrim>},
    {"jet_ltrim", 1, 1, strict<fnLTrim>},
    {"jet_rtrim", 1, 1, strict<fnRTrim>},
    {"jet_instr", 2, 3, strict<fnInStr>},
    {"jet_space", 1, 1, strict<fnSpace>},
    {"jet_replace", 3, 3, strict<fnReplace>},
    {"jet_cint", 1, 1, strict<fnCInt>},
    {"jet_clng", 1, 1, strict<fnCLng>},
    {"jet_cdbl", 1, 1, strict<fnCDbl>},
    {"jet_cstr", 1, 1, strict<fnCStr>},
    {"jet_val", 1, 1, strict<fnVal>},
    {"jet_cbool", 1, 1, strict<fnCBool>},
    {"jet_cdate", 1, 1, strict<fnCDate>},
    {"jet_nz", 1, 2, lenient<fnNz>},
    {"jet_isnull", 1, 1, lenient<fnIsNull>},
    {"jet_iif", 3, 3, lenient<fnIIf>},
    {"jet_year", 1, 1, strict<fnDatePartOf<&Year>>},
    {"jet_month", 1, 1, strict<fnDatePartOf<&Month>>},
    {"jet_day", 1, 1, strict<fnDatePartOf<&Day>>},
    {"jet_hour", 1, 1, strict<fnDatePartOf<&Hour>>},
    {"jet_minute", 1, 1, strict<fnDatePartOf<&Minute>>},
    {"jet_second", 1, 1, strict<fnDatePartOf<&Second>>},
    {"jet_weekday", 1, 2, strict<fnWeekday>},
    {"jet_dateserial", 3, 3, strict<fnDateSerial>},
    {"jet_dateadd", 3, 3, strict<fnDateAdd>},
    {"jet_datediff", 3, 4, strict<fnDateDiff>},
    {"jet_datepart", 2, 4, strict<fnDatePart>},
    {"jet_now", 0, 0, lenient<fnNow>, kVolatile},
    {"jet_date", 0, 0, lenient<fnDate>, kVolatile},
    {"jet_time", 0, 0, lenient<fnTime>, kVolatile},
    {"jet_like", 2, 2, strict<fnLike>},
};

} // namespace

void registerJetExtensions(sqlite3* db)
{
    registerJetCollation(db);
    for (const Function& f : kFunctions) {
        for (int n = f.minArgs; n <= f.maxArgs; ++n)
            sqlite3_create_function_v2(db, f.name, n, f.flags, nullptr, f.call, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "jet_first", 1, kPure, nullptr, nullptr, &firstStep, &keptFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, kPure, nullptr, nullptr, &lastStep, &keptFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_sum", 1, kPure, nullptr, nullptr, &moneySumStep, &moneySumFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_total", 1, kPure, nullptr, nullptr, &moneySumStep, &moneyTotalFinal, nullptr);
    registerMoneyFunctions(db);
}

} // namespace platform::db
