#pragma once
// Instructions of a benchmark's own work, counted by callgrind: run the
// benchmark under `valgrind --tool=callgrind --collect-atstart=no`
// (bench/instructions.py does, and adds the parts up). Counting starts at
// instructionsStart and stops at instructionsStop; each instructionsMark
// in between writes what was counted since the mark before under its
// label (a dump of callgrind's counts, "desc: Trigger: Client Request:
// <label>"). Outside valgrind all of it does nothing.

#include <valgrind/callgrind.h>

#include <ctime>

namespace benchsupport {

// The calling thread's processor time, ms.
inline double threadCpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

inline bool countingInstructions()
{
    return RUNNING_ON_VALGRIND != 0;
}

inline bool& instructionsOn()
{
    static bool on = false;
    return on;
}

inline void instructionsStart()
{
    if (!countingInstructions() || instructionsOn())
        return;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    instructionsOn() = true;
}

inline void instructionsMark(const char* label)
{
    if (countingInstructions() && instructionsOn())
        CALLGRIND_DUMP_STATS_AT(label);
}

inline void instructionsStop(const char* label)
{
    if (!countingInstructions() || !instructionsOn())
        return;
    CALLGRIND_DUMP_STATS_AT(label);
    CALLGRIND_TOGGLE_COLLECT;
    instructionsOn() = false;
}

} // namespace benchsupport
