// What the change log costs the clerk's saves and its upkeep, on the firm of
// FirmSizeBench.cpp (N service users, the measured run 12/0001 and twelve
// earlier ones), each on a copy of its own of the firm as made:
// - Firm_LineSave/N: 200 invoice lines' units saved one after the other as
//   the line window saves one (its row read by the line's key, the units
//   changed, Update): a column the log records. Firm_LineSaveNewText/N:
//   the same with the connection's statements prepared anew for each save
//   (as when each save's text is new: preparing an update compiles the
//   triggers it fires). Firm_UserSave/N (FirmSizeBench.cpp) saves a column
//   the log does not record. Counters: lock_ms per save, lock_longest_ms,
//   lock_median_ms and lock_p99_ms of the saves' holds.
// - Firm_LogOpening/N/R (a build with the change log only): the first
//   opening of the program's connection on a copy whose log holds R
//   changes (250,000, what it keeps; 260,000; 510,000): open_ms, and
//   rows_after_open (the opening trims nothing).
// - Firm_LogTrim/N/R: the log of such a copy trimmed to what it keeps, as
//   the program trims it off the openings (schema::trimChangeLog), the
//   trim's connection watched: lock_holds, lock_median_ms, lock_p99_ms and
//   lock_longest_ms (to compare with a save's), lock_ms (all its holds),
//   trim_ms, cpu_ms, rows_trimmed and rows_left. Firm_LogTrimRaw/N/R: the
//   same rows deleted in one transaction, the cost to compare with.
// Each with TARVO_BENCH_FIRM_JOURNAL=rollback in the rollback journal (a
// share), and the trim with TARVO_BENCH_BUSY_DESK_MS=p beside another desk
// saving every p ms (FirmSizeBench.cpp).
// Under callgrind each counts its own work's instructions (Instructions.h,
// bench/instructions.py). Registered only with TARVO_BENCH_FIRM set.

#include "bench/BusyDesk.h"
#include "bench/FirmBench.h"
#include "bench/Instructions.h"
#include "bench/WriteLockWatch.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SharedFileSystem.h"
#include "platform/db/SqliteDatabase.h"

#if __has_include("schema/ChangeLog.h")
#include "schema/ChangeLog.h"
#define TARVO_BENCH_CHANGE_LOG 1
#endif
#if __has_include("schema/ChangeLogTrim.h")
#include "schema/ChangeLogTrim.h"
#define TARVO_BENCH_TRIM_OFF_THE_OPENING 1
#endif

#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using benchfirm::Firm;

int count(platform::db::Connection& tarvo, const QString& sql)
{
    return platform::CLng(tarvo.database().query(sql).value(0, 0));
}

// 200 lines' units saved as the line window saves one; with `newText`
// every statement prepared anew for each save.
void measureLineSaves(benchmark::State& state, bool newText)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(benchfirm::copy(n));
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    constexpr int kSaves = 200;
    // The run's invoice numbers, spread over the run.
    QStringList numbers;
    const auto rows = tarvo.database().query(QStringLiteral(
        "SELECT NUMFACT_FACTPAG FROM FACTURAS_PAGADORES WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND "
        "ANYO_FACTPAG = '12' AND NUM_FACT = '0001' ORDER BY NUMFACT_FACTPAG"));
    for (int k = 0; k < kSaves; ++k)
        numbers << platform::CStr(rows.value((k * 7919) % rows.rowCount(), 0));
    benchsupport::WriteLockWatch lock(tarvo.handle(), true);
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuStart = benchsupport::threadCpuMs();
        benchsupport::instructionsStart();
        for (int k = 0; k < kSaves; ++k) {
            if (newText)
                tarvo.database().clearStatementCache();
            platform::db::Recordset rs;
            rs.Open(QStringLiteral("SELECT FACTURAS_PAGADORES_DETALLES.* FROM FACTURAS_PAGADORES_DETALLES WHERE "
                                   "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND TFACT_FACTPAG = 'FACT' AND "
                                   "ANYO_FACTPAG = '12' AND NUMFACT_FACTPAG = '%1' AND LETRA_FACTPAG = 'U' AND "
                                   "NUMFACTUSU_FACTPAG = '0000' AND COD_CONCEPTO = 'TRN'")
                        .arg(numbers[k]),
                    tarvo, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
            rs.setValue(QStringLiteral("NUNID_FACTPAGDET"), platform::Variant(static_cast<double>(40 + k % 7)));
            rs.Update();
            rs.Close();
        }
        benchsupport::instructionsStop("end");
        cpuMs += benchsupport::threadCpuMs() - cpuStart;
    }
    const double iterations = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["saves"] = kSaves;
    state.counters["cpu_ms"] = cpuMs / iterations;
    state.counters["lock_ms"] = lock.heldMs() / iterations / kSaves;
    state.counters["lock_longest_ms"] = lock.longestMs();
    state.counters["lock_median_ms"] = lock.holdQuantileMs(0.5);
    state.counters["lock_p99_ms"] = lock.holdQuantileMs(0.99);
    state.counters["lock_holds"] = lock.holds() / iterations;
    if (count(tarvo, QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES WHERE ANYO_FACTPAG = '12' AND "
                                    "COD_CONCEPTO = 'TRN' AND NUNID_FACTPAGDET >= 40")) == 0)
        state.SkipWithError("no line was saved");
}

void Firm_LineSave(benchmark::State& state)
{
    measureLineSaves(state, false);
}

void Firm_LineSaveNewText(benchmark::State& state)
{
    measureLineSaves(state, true);
}

#ifdef TARVO_BENCH_CHANGE_LOG
// With TARVO_BENCH_FIRM_JOURNAL=rollback, while it lives: the firm's
// copies stand in a folder of a network share, where every connection keeps
// the rollback journal.
class FirmJournal {
public:
    FirmJournal() : rollback_(qEnvironmentVariable("TARVO_BENCH_FIRM_JOURNAL") == QLatin1String("rollback"))
    {
        if (rollback_)
            previous_ = platform::db::setSharedFileSystemProbe([](const QString&) { return true; });
    }
    ~FirmJournal()
    {
        if (previous_)
            platform::db::setSharedFileSystemProbe(*previous_);
    }
    FirmJournal(const FirmJournal&) = delete;
    FirmJournal& operator=(const FirmJournal&) = delete;

    bool rollback() const { return rollback_; }
    // A copy of its own of the firm for n users, in this journal, its log
    // filled with `rows` changes of its service users.
    QString copyWithLog(int n, qint64 rows) const
    {
        const QString path = benchfirm::copy(n);
        platform::db::SqliteDatabase bare;
        bare.open(path);
        if (rollback_)
            bare.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
        bare.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
                                    "INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1) "
                                    "SELECT 'U', 'E01', 'C0001', 10001 + i % ?2 FROM k"),
                     {platform::Variant(static_cast<double>(rows)), platform::Variant(static_cast<double>(n))});
        bare.close();
        return path;
    }
    // Whether `db` keeps the journal asked.
    bool keptBy(platform::db::SqliteDatabase& db) const
    {
        const QString mode = platform::CStr(db.query(QStringLiteral("PRAGMA journal_mode")).value(0, 0)).toLower();
        return mode == (rollback_ ? QLatin1String("delete") : QLatin1String("wal"));
    }

private:
    bool rollback_;
    std::optional<platform::db::SharedFileSystemProbe> previous_;
};

#ifdef TARVO_BENCH_TRIM_OFF_THE_OPENING
// The trim the program's openings start waits a day: the benchmarks trim,
// or not, on their own.
struct NoTrimStarted {
    NoTrimStarted() : delay(schema::ChangeLogTrim::setStartDelay(std::chrono::hours(24))) {}
    ~NoTrimStarted()
    {
        schema::ChangeLogTrim::stop();
        schema::ChangeLogTrim::setStartDelay(delay);
    }
    std::chrono::milliseconds delay;
};
#else
struct NoTrimStarted {};
#endif

// The first opening of the program's connection on a copy of the firm
// whose log holds range(1) changes (the program's start on it: the opening
// alone timed, from the connection's WillConnect to its ConnectComplete).
void Firm_LogOpening(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const qint64 filled = state.range(1);
    const FirmJournal journal;
    const NoTrimStarted noTrim;
    double openMs = 0;
    int left = 0;
    bool kept = true;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = journal.copyWithLog(n, filled);
        platform::db::Connection& tarvo = app::DataEnv::TARVO();
        std::chrono::steady_clock::time_point began;
        double ms = 0;
        tarvo.events().willConnect = [&](const QString&) { began = std::chrono::steady_clock::now(); };
        tarvo.events().connectComplete = [&](const platform::db::ConnectionError*) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        };
        {
            Firm firm(copy);
            tarvo.events().willConnect = nullptr;
            tarvo.events().connectComplete = nullptr;
            left = count(tarvo, QStringLiteral("SELECT COUNT(*) FROM REGISTRO_CAMBIOS"));
            kept = kept && journal.keptBy(tarvo.database());
        }
        QFile::remove(copy);
        openMs += ms;
        state.SetIterationTime(ms / 1000);
        state.ResumeTiming();
    }
    const double iterations = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["open_ms"] = openMs / iterations;
    state.counters["log_rows"] = static_cast<double>(filled);
    state.counters["rows_after_open"] = left;
    if (!kept)
        state.SkipWithError("the copy is not in the journal asked");
}
#endif

#ifdef TARVO_BENCH_TRIM_OFF_THE_OPENING
// The log of a copy of the firm filled with range(1) changes, then trimmed
// as the program trims it off the openings (schema::trimChangeLog, on a
// connection of its own, its pauses included), watched: lock_holds,
// lock_longest_ms, lock_median_ms, lock_p99_ms and lock_ms (every hold
// added up) to compare with a save's and with one delete of the same rows
// (Firm_LogTrimRaw), trim_ms (its whole time), cpu_ms, rows_trimmed and
// rows_left. With TARVO_BENCH_BUSY_DESK_MS=p another desk saves a service
// user's address every p ms meanwhile (busy_desk_saves, busy_desk_refused,
// busy_desk_longest_ms).
void measureTrim(benchmark::State& state, bool oneDelete)
{
    const int n = static_cast<int>(state.range(0));
    const qint64 filled = state.range(1);
    const FirmJournal journal;
    const NoTrimStarted noTrim;
    const QString copy = journal.copyWithLog(n, filled);
    Firm firm(copy);
    platform::db::SqliteDatabase db; // the trim's own
    db.open(copy);
    const int busyPeriodMs = qEnvironmentVariableIntValue("TARVO_BENCH_BUSY_DESK_MS");
    std::unique_ptr<benchsupport::BusyDesk> busy;
    if (busyPeriodMs > 0)
        busy = std::make_unique<benchsupport::BusyDesk>(app::Globales::CadenaConexion, n, busyPeriodMs);
    benchsupport::WriteLockWatch lock(db.handle(), true);
    double wallMs = 0;
    double cpuMs = 0;
    qint64 trimmed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchsupport::threadCpuMs();
        benchsupport::instructionsStart();
        if (oneDelete) {
            db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
            trimmed = db.execute(QStringLiteral("DELETE FROM main.REGISTRO_CAMBIOS WHERE NUM_CAMBIO <= "
                                                "(SELECT max(NUM_CAMBIO) FROM main.REGISTRO_CAMBIOS) - ?1"),
                                 {platform::Variant(static_cast<double>(schema::kChangesKept))});
            db.executeScript(QStringLiteral("COMMIT"));
        } else {
            trimmed = schema::trimChangeLog(db);
        }
        benchsupport::instructionsStop("end");
        cpuMs += benchsupport::threadCpuMs() - cpuStart;
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (busy) {
        busy->stop();
        state.counters["busy_desk_saves"] = busy->saves;
        state.counters["busy_desk_refused"] = busy->refused;
        state.counters["busy_desk_longest_ms"] = busy->longestMs;
    }
    benchsupport::reportWriteLock(state, lock, wallMs);
    const double iterations = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["trim_ms"] = wallMs / iterations;
    state.counters["cpu_ms"] = cpuMs / iterations;
    state.counters["rows_trimmed"] = static_cast<double>(trimmed);
    const int left = count(app::DataEnv::TARVO(), QStringLiteral("SELECT COUNT(*) FROM REGISTRO_CAMBIOS"));
    state.counters["rows_left"] = left;
    if (left != schema::kChangesKept)
        state.SkipWithError("the log was not trimmed to what it keeps");
    if (!journal.keptBy(db))
        state.SkipWithError("the copy is not in the journal asked");
}

void Firm_LogTrim(benchmark::State& state)
{
    measureTrim(state, false);
}

void Firm_LogTrimRaw(benchmark::State& state)
{
    measureTrim(state, true);
}
#endif

const bool kRegistered = [] {
    if (qEnvironmentVariableIsEmpty("TARVO_BENCH_FIRM"))
        return false;
    for (auto [name, function] : {std::pair{"Firm_LineSave", &Firm_LineSave},
                                  std::pair{"Firm_LineSaveNewText", &Firm_LineSaveNewText}}) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(1000)
            ->Arg(5000)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
#ifdef TARVO_BENCH_CHANGE_LOG
    // The log within what it keeps, past it by a little, and past twice it.
    for (const int n : {1000, 20000})
        for (const qint64 rows : {schema::kChangesKept, qint64{260000}, qint64{510000}})
            benchmark::RegisterBenchmark("Firm_LogOpening", &Firm_LogOpening)
                ->Args({n, rows})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseManualTime();
#endif
#ifdef TARVO_BENCH_TRIM_OFF_THE_OPENING
    for (auto [name, function] : {std::pair{"Firm_LogTrim", &Firm_LogTrim}, std::pair{"Firm_LogTrimRaw", &Firm_LogTrimRaw}})
        for (const int n : {1000, 20000})
            for (const qint64 rows : {qint64{260000}, qint64{510000}})
                benchmark::RegisterBenchmark(name, function)
                    ->Args({n, rows})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->UseRealTime();
#endif
    return true;
}();

} // namespace
