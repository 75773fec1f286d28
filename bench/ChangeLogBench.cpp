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
// - Firm_LogTrim/N (a build with the change log only): the log filled to
//   twice the changes it keeps, then trimmed as a connection's opening
//   trims it (schema::keepChangeLog): lock_holds, lock_median_ms,
//   lock_p99_ms and lock_longest_ms (to compare with a save's), the time
//   and the rows left. Firm_LogTrimOpening/N: the same past what the log
//   keeps by what one opening trims (schema::kChangesTrimmedPerOpening).
// Under callgrind each counts its own work's instructions (Instructions.h,
// bench/instructions.py). Registered only with TARVO_BENCH_FIRM set.

#include "bench/FirmBench.h"
#include "bench/Instructions.h"
#include "bench/WriteLockWatch.h"

#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#if __has_include("schema/ChangeLog.h")
#include "schema/ChangeLog.h"
#define TARVO_BENCH_CHANGE_LOG 1
#endif

#include <QStringList>
#include <benchmark/benchmark.h>

#include <chrono>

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
// The log filled to `filled` changes, then trimmed as an opening trims it.
void measureTrim(benchmark::State& state, qint64 filled)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(benchfirm::copy(n));
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    platform::db::SqliteDatabase& db = tarvo.database();
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM REGISTRO_CAMBIOS");
    double wallMs = 0;
    double cpuMs = 0;
    int left = 0;
    benchsupport::WriteLockWatch lock(tarvo.handle(), true);
    for (auto _ : state) {
        state.PauseTiming();
        lock.pause();
        db.execute(QStringLiteral(
                       "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
                       "INSERT INTO REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1) "
                       "SELECT 'U', 'E01', 'C0001', 10001 + i % ?2 FROM k"),
                   {platform::Variant(static_cast<double>(filled)), platform::Variant(static_cast<double>(n))});
        lock.resume();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchsupport::threadCpuMs();
        benchsupport::instructionsStart();
        schema::keepChangeLog(db);
        benchsupport::instructionsStop("end");
        cpuMs += benchsupport::threadCpuMs() - cpuStart;
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        left = count(tarvo, rows);
    }
    benchsupport::reportWriteLock(state, lock, wallMs);
    state.counters["cpu_ms"] = cpuMs / std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["rows_left"] = left;
    if (left >= filled)
        state.SkipWithError("the log was not trimmed");
}

// Twice what the log keeps: all of it past what it keeps goes at once.
void Firm_LogTrim(benchmark::State& state)
{
    measureTrim(state, 2 * schema::kChangesKept + 10);
}

// What one opening trims past what the log keeps.
void Firm_LogTrimOpening(benchmark::State& state)
{
    measureTrim(state, schema::kChangesKept + schema::kChangesTrimmedPerOpening + 10);
}
#endif

const bool kRegistered = [] {
    if (qEnvironmentVariableIsEmpty("TARVO_BENCH_FIRM"))
        return false;
    for (auto [name, function] : {std::pair{"Firm_LineSave", &Firm_LineSave},
                                  std::pair{"Firm_LineSaveNewText", &Firm_LineSaveNewText},
#ifdef TARVO_BENCH_CHANGE_LOG
                                  std::pair{"Firm_LogTrim", &Firm_LogTrim},
                                  std::pair{"Firm_LogTrimOpening", &Firm_LogTrimOpening},
#endif
         }) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(1000)
            ->Arg(5000)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    return true;
}();

} // namespace
