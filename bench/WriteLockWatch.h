#pragma once
// How long one SQLite connection holds the database's write lock while it
// is watched: from the start of the statement after which the connection
// holds it (a BEGIN IMMEDIATE, a snapshot's first write, a write outside a
// transaction) to the end of the statement after which it no longer does
// (COMMIT, ROLLBACK, that write), in wall time and in the processor time of
// the thread, added up over every hold. Told from SQLite's statement trace
// of the connection (the watch takes the trace while it lives) and the
// connection's transaction state after each statement. Also the longest
// statement that read without the write lock.
//
// Under callgrind (valgrind --tool=callgrind --instr-atstart=no
// --collect-atstart=no) the watch has it count the instructions run while
// the write lock is held (countHolding), or while a statement whose text
// begins as watchStatement says runs; that statement's wall and processor
// time are added up too. Elsewhere the counting costs nothing.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

namespace benchsupport {

class WriteLockWatch {
public:
    explicit WriteLockWatch(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &WriteLockWatch::trace, this);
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

    void countHolding() { countHolding_ = true; }
    void watchStatement(const char* textStart) { statement_ = textStart; }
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

    static int trace(unsigned event, void* self, void* stmt, void*)
    {
        auto* watch = static_cast<WriteLockWatch*>(self);
        if (!watch->on_)
            return 0;
        if (event == SQLITE_TRACE_STMT) {
            // A trigger's statements come under their statement's own.
            watch->started_.try_emplace(stmt, now());
            if (!watch->statement_.empty() && !watch->inStatement_ &&
                std::strncmp(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)), watch->statement_.c_str(),
                             watch->statement_.size()) == 0) {
                watch->inStatement_ = stmt;
                watch->statementSince_ = now();
                watch->count(true);
            }
            return 0;
        }
        if (stmt == watch->inStatement_) {
            watch->count(false);
            watch->inStatement_ = nullptr;
            const Moment end = now();
            watch->statementMs_ += end.wallMs - watch->statementSince_.wallMs;
            watch->statementCpuMs_ += end.cpuMs - watch->statementSince_.cpuMs;
            ++watch->statements_;
        }
        const auto started = watch->started_.find(stmt);
        const Moment start = started != watch->started_.end() ? started->second : now();
        if (started != watch->started_.end())
            watch->started_.erase(started);
        const bool writing = sqlite3_txn_state(watch->db_, "main") == SQLITE_TXN_WRITE;
        if (!writing && !watch->holding_ && sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(stmt))) {
            const double ms = now().wallMs - start.wallMs;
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
            watch->holdCounted_ = watch->countHolding_;
            if (watch->holdCounted_)
                watch->count(true);
        } else if (!writing && watch->holding_) {
            watch->holding_ = false;
            if (watch->holdCounted_)
                watch->count(false);
            watch->holdCounted_ = false;
            const Moment end = now();
            watch->heldMs_ += end.wallMs - watch->since_.wallMs;
            watch->longestMs_ = std::max(watch->longestMs_, end.wallMs - watch->since_.wallMs);
            watch->heldCpuMs_ += end.cpuMs - watch->since_.cpuMs;
            ++watch->holds_;
        }
        return 0;
    }

    // Callgrind counts while at least one reason to count stands.
    void count(bool on)
    {
        const int before = counting_;
        counting_ += on ? 1 : -1;
        if (before == 0 && counting_ == 1) {
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_TOGGLE_COLLECT;
        } else if (before == 1 && counting_ == 0) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    }

    sqlite3* db_;
    bool on_ = true;
    bool countHolding_ = false;
    bool holdCounted_ = false; // a write of its own is over when seen
    int counting_ = 0;
    std::string statement_;
    void* inStatement_ = nullptr;
    Moment statementSince_;
    double statementMs_ = 0;
    double statementCpuMs_ = 0;
    int statements_ = 0;
    std::map<void*, Moment> started_;
    bool holding_ = false;
    Moment since_;
    double heldMs_ = 0;
    double heldCpuMs_ = 0;
    int holds_ = 0;
    double longestMs_ = 0;
    double longestReadMs_ = 0;
    std::string longestReadSql_;
};

// The watch's figures as the benchmark's counters, per iteration:
// lock_ms, lock_cpu_ms, lock_holds, lock_longest_ms (the longest single
// hold), read_longest_ms (the longest read statement; with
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
