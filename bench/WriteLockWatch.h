#pragma once
// How long one SQLite connection holds the database's write lock while it
// is watched: from the start of the statement after which the connection
// holds it (a BEGIN IMMEDIATE, a snapshot's first write, a write outside a
// transaction) to the end of the statement after which it no longer does
// (COMMIT, ROLLBACK, that write), in wall time and in the processor time of
// the thread, added up over every hold. Told from SQLite's profile of each
// statement of the connection (its end and how long it ran; the watch takes
// the connection's trace while it lives) and the connection's transaction
// state after it. Only the statements' ends are traced: a trace of each
// statement's start would fire for every trigger program too, and slow a
// statement that fires thousands of them (the remittance's marks) several
// times over.
// Also the longest statement that read without the write lock.
//
// A statement whose text begins as watchStatement says (the remittance's
// marks) has its wall and processor time added up. Under callgrind
// (bench/log_costs.py), the watch also splits the instructions counted
// (Instructions.h) where that statement begins and ends (the label given)
// and where the hold that took it ends ("<label> hold rest": the record,
// the commit); with countHolding, where each hold begins and ends ("hold");
// only then does it trace the statements' starts.

#include "bench/Instructions.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace benchsupport {

class WriteLockWatch {
public:
    // With `traceStarts`, each statement's start is traced too (for holds
    // shorter than SQLite's profile can tell: it gives whole milliseconds),
    // where the statements fire few trigger programs.
    explicit WriteLockWatch(sqlite3* db, bool traceStarts = false) : db_(db), traceStarts_(traceStarts)
    {
        last_ = now();
        sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE | (countingInstructions() || traceStarts ? SQLITE_TRACE_STMT : 0u),
                         &WriteLockWatch::trace, this);
    }
    ~WriteLockWatch() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    WriteLockWatch(const WriteLockWatch&) = delete;
    WriteLockWatch& operator=(const WriteLockWatch&) = delete;

    // Statements run while paused are not looked at.
    void pause() { on_ = false; }
    void resume() { on_ = true; }
    double heldMs() const { return heldMs_; }
    double heldCpuMs() const { return heldCpuMs_; }
    int holds() const { return holds_; }
    double longestMs() const { return longestMs_; }
    // The longest statement that read without the write lock (in the
    // rollback journal, as long as another desk's commit may wait for it)
    // and its text.
    double longestReadMs() const { return longestReadMs_; }
    const std::string& longestReadSql() const { return longestReadSql_; }
    // The hold below which a share `q` (0 to 1) of the holds end.
    double holdQuantileMs(double q) const
    {
        if (holdsMs_.empty())
            return 0;
        std::vector<double> sorted = holdsMs_;
        const auto at = sorted.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(sorted.size() - 1));
        std::nth_element(sorted.begin(), at, sorted.end());
        return *at;
    }

    // Under callgrind, the instructions of each hold apart ("hold").
    void countHolding() { countHolding_ = true; }
    // The statement whose text begins with `textStart`, counted apart as
    // `label`.
    void watchStatement(const char* textStart, const char* label = "marks")
    {
        statement_ = textStart;
        label_ = label;
    }
    double statementMs() const { return statementMs_; }
    double statementCpuMs() const { return statementCpuMs_; }
    int statements() const { return statements_; }

private:
    struct Moment {
        double wallMs = 0;
        double cpuMs = 0;
    };
    static Moment now()
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const auto wall = std::chrono::steady_clock::now().time_since_epoch();
        return {std::chrono::duration<double, std::milli>(wall).count(),
                static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6};
    }

    bool isWatched(const char* sql) const
    {
        return sql && !statement_.empty() && std::strncmp(sql, statement_.c_str(), statement_.size()) == 0;
    }

    static int trace(unsigned event, void* self, void* stmt, void* detail)
    {
        auto* watch = static_cast<WriteLockWatch*>(self);
        if (!watch->on_)
            return 0;
        if (event == SQLITE_TRACE_STMT) {
            // A trigger program's text starts "--".
            const char* sql = static_cast<const char*>(detail);
            if (!sql || sql[0] == '-')
                return 0;
            if (watch->traceStarts_ && !watch->started_) {
                watch->started_ = stmt;
                watch->start_ = now();
            }
            if (countingInstructions() && watch->isWatched(sql)) {
                instructionsMark(("before " + watch->label_).c_str());
                watch->marks_ = stmt;
            }
            return 0;
        }
        const Moment end = now();
        // When the statement began: traced, or its own duration back from
        // its end; its processor time is at most that, and at most what the
        // thread used since the statement before ended.
        const double ranMs = static_cast<double>(*static_cast<sqlite3_int64*>(detail)) / 1e6;
        Moment start{end.wallMs - ranMs, end.cpuMs - std::min(ranMs, end.cpuMs - watch->last_.cpuMs)};
        if (watch->started_ == stmt) {
            start = watch->start_;
            watch->started_ = nullptr;
        }
        watch->last_ = end;
        if (stmt == watch->marks_) {
            instructionsMark(watch->label_.c_str());
            watch->marks_ = nullptr;
            watch->afterMarks_ = true;
        }
        if (watch->isWatched(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))) {
            watch->statementMs_ += end.wallMs - start.wallMs;
            watch->statementCpuMs_ += end.cpuMs - start.cpuMs;
            ++watch->statements_;
        }
        const bool writing = sqlite3_txn_state(watch->db_, "main") == SQLITE_TXN_WRITE;
        if (!writing && !watch->holding_ && sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(stmt))) {
            const double ms = end.wallMs - start.wallMs;
            if (ms > watch->longestReadMs_) {
                watch->longestReadMs_ = ms;
                watch->longestReadSql_ = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
            }
        }
        if (!writing && !watch->holding_ && sqlite3_get_autocommit(watch->db_) &&
            !sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(stmt))) {
            // A write in a transaction of its own: held while it ran.
            watch->since_ = start;
            watch->holding_ = true;
        }
        if (writing && !watch->holding_) {
            watch->holding_ = true;
            watch->since_ = start;
            if (watch->countHolding_)
                instructionsMark("before hold");
        } else if (!writing && watch->holding_) {
            watch->holding_ = false;
            watch->heldMs_ += end.wallMs - watch->since_.wallMs;
            watch->longestMs_ = std::max(watch->longestMs_, end.wallMs - watch->since_.wallMs);
            watch->holdsMs_.push_back(end.wallMs - watch->since_.wallMs);
            watch->heldCpuMs_ += end.cpuMs - watch->since_.cpuMs;
            ++watch->holds_;
            if (watch->afterMarks_)
                instructionsMark((watch->label_ + " hold rest").c_str());
            else if (watch->countHolding_)
                instructionsMark("hold");
            watch->afterMarks_ = false;
        }
        return 0;
    }

    sqlite3* db_;
    bool traceStarts_;
    bool on_ = true;
    Moment last_;
    void* started_ = nullptr;
    Moment start_;
    bool countHolding_ = false;
    std::string statement_;
    std::string label_ = "marks";
    double statementMs_ = 0;
    double statementCpuMs_ = 0;
    int statements_ = 0;
    void* marks_ = nullptr;
    bool afterMarks_ = false;
    bool holding_ = false;
    Moment since_;
    double heldMs_ = 0;
    double heldCpuMs_ = 0;
    int holds_ = 0;
    double longestMs_ = 0;
    double longestReadMs_ = 0;
    std::string longestReadSql_;
    std::vector<double> holdsMs_;
};

// The watch's figures as the benchmark's counters, per iteration:
// lock_ms, lock_cpu_ms, lock_holds, lock_longest_ms (the longest single
// hold), lock_median_ms and lock_p99_ms (of the single holds),
// read_longest_ms (the longest read statement; with
// TARVO_BENCH_LONGEST_READ set its text goes to stderr) and lock_share_pct
// (the share of `measuredMs`, the watched operations' own time over every
// iteration).
inline void reportWriteLock(benchmark::State& state, const WriteLockWatch& watch, double measuredMs)
{
    const double iterations = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["lock_ms"] = watch.heldMs() / iterations;
    state.counters["lock_cpu_ms"] = watch.heldCpuMs() / iterations;
    state.counters["lock_holds"] = watch.holds() / iterations;
    state.counters["lock_longest_ms"] = watch.longestMs();
    state.counters["lock_median_ms"] = watch.holdQuantileMs(0.5);
    state.counters["lock_p99_ms"] = watch.holdQuantileMs(0.99);
    state.counters["read_longest_ms"] = watch.longestReadMs();
    if (!qEnvironmentVariableIsEmpty("TARVO_BENCH_LONGEST_READ"))
        std::fprintf(stderr, "longest read, %.0f ms: %.300s\n", watch.longestReadMs(), watch.longestReadSql().c_str());
    state.counters["lock_share_pct"] = measuredMs > 0 ? 100.0 * watch.heldMs() / measuredMs : 0;
}

// The watched statement's figures as `name`_ms, `name`_cpu_ms and
// `name`_runs (how many ran), per iteration.
inline void reportStatement(benchmark::State& state, const WriteLockWatch& watch, const std::string& name)
{
    const double iterations = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters[name + "_ms"] = watch.statementMs() / iterations;
    state.counters[name + "_cpu_ms"] = watch.statementCpuMs() / iterations;
    state.counters[name + "_runs"] = watch.statements() / iterations;
}

} // namespace benchsupport
