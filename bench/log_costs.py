#!/usr/bin/env python3
"""What the change log and the remittance's record cost the clerk's work:
this build against a baseline build (`--base`, e.g. a build of 93ba0eb with
these benchmark files), each benchmark and size in a process of its own on
a firm made by its own build (firm-cache in each tarvo_bench's build
folder). Prints:

- instructions (callgrind, `--collect-atstart=no`, the benchmark's own work
  only, bench/Instructions.h): the whole remittance, per run and grouped,
  undisturbed; its marks' statement and the rest of the hold that took
  them (the record, the commit); "Eliminar Todas" (Firm_DeleteAll); a
  logged save (Firm_LineSave, its statement reused; Firm_LineSaveNewText,
  prepared anew) and an unlogged one (Firm_UserSave), per save;
- processor time and the write lock's holds, in pairs (base, this build),
  without a per-statement trace (bench/WriteLockWatch.h): the remittances,
  "Eliminar Todas", the line save and the log's trim (Firm_LogTrim: its
  holds' median against a line save's);
- a desk saving every 50 ms through both remittances (TARVO_BENCH_BUSY_DESK_MS):
  refusals, its longest save, the remittance's longest hold and rounds;
and the goals met or not.

    bench/log_costs.py --bench build-bench/bin/tarvo_bench \\
        --base ../wt-base/build-bench/bin/tarvo_bench [--sizes 5000,20000] \\
        [--pairs 3] [--busy-runs 10] [--jobs 3] [--cpus 0-3] [--skip instructions,times,busy] \\
        [--keep folder] [--json figures.json]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

INSTRUCTION_OPS = ["Remittance", "RemittanceGrouped", "DeleteAll", "LineSave", "LineSaveNewText", "UserSave"]
TIME_OPS = ["Remittance", "RemittanceGrouped", "DeleteAll", "LineSave", "LogTrim"]
SAVES = 200  # saves per run of the save benchmarks


def environment(bench, extra=None):
    env = dict(os.environ)
    env["TARVO_BENCH_FIRM"] = "1"
    env["QT_QPA_PLATFORM"] = env.get("QT_QPA_PLATFORM", "offscreen")
    # Each build's own firm (a file made by a build with the log carries its
    # triggers into the other build's runs).
    env["TARVO_BENCH_FIRM_CACHE"] = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(bench))),
                                                 "firm-cache")
    env.pop("TARVO_BENCH_BUSY_DESK_MS", None)
    env.pop("TARVO_BENCH_SECOND_DESK", None)
    env.update(extra or {})
    return env


def taskset(args):
    return ["taskset", "-c", args.cpus] if args.cpus else []


def counters(bench, op, users, args, extra=None):
    """One native run of Firm_<op>/<users>: its counters, or None."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run = subprocess.run(taskset(args) + [bench, f"--benchmark_filter=^Firm_{op}/{users}/",
                                              f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                             env=environment(bench, extra), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True)
        try:
            with open(out.name) as f:
                data = json.load(f)
        except (OSError, ValueError):
            data = {"benchmarks": []}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            print(f"  {os.path.basename(os.path.dirname(os.path.dirname(bench)))} Firm_{op}/{users}: "
                  f"{b.get('error_message')}", file=sys.stderr)
            return None
        return b
    if run.returncode != 0:
        print(run.stderr[-2000:], file=sys.stderr)
    return None


def instructions(bench, op, users, args):
    """Firm_<op>/<users> under callgrind: instructions by part (the labels of
    bench/Instructions.h), and 'total'. With --keep, kept in that folder
    (by the build's source folder) and read from there the next time."""
    kept = None
    if args.keep:
        build = os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(bench)))))
        kept = os.path.join(args.keep, f"{build}-{op}-{users}.json")
        if os.path.exists(kept):
            with open(kept) as f:
                return json.load(f)
    parts = instructions_measured(bench, op, users)
    if kept and parts:
        os.makedirs(args.keep, exist_ok=True)
        with open(kept, "w") as f:
            json.dump(parts, f)
    return parts


def instructions_measured(bench, op, users):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                        f"--callgrind-out-file={folder}/cg.%p", bench, f"--benchmark_filter=^Firm_{op}/{users}/"],
                       env=environment(bench), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        parts = {}
        for path in glob.glob(os.path.join(folder, "cg.*")):
            label, total = None, 0
            with open(path, errors="replace") as f:
                for line in f:
                    if line.startswith("desc: Trigger: Client Request: "):
                        label = line[len("desc: Trigger: Client Request: "):].strip()
                    elif line.startswith("totals: ") or line.startswith("summary: "):
                        total = int(line.split()[1])
            if label:
                parts[label] = parts.get(label, 0) + total
        if parts:
            parts["total"] = sum(v for k, v in parts.items())
        return parts


def fmt(value, digits=1):
    return "-" if value is None else f"{value:,.{digits}f}"


def ratio(new, old):
    return None if new is None or not old else new / old


def verdict(ok):
    return "ok" if ok else "NOT MET"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", required=True)
    parser.add_argument("--base")
    parser.add_argument("--sizes", default="5000,20000")
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--busy-runs", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--skip", default="")
    parser.add_argument("--ops", help="only these operations (comma-separated, e.g. LineSave,LogTrim)")
    parser.add_argument("--json", help="where to keep every figure measured")
    parser.add_argument("--keep", help="a folder keeping each build's instruction counts, read again when there")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    skip = set(filter(None, args.skip.split(",")))
    if args.ops:
        only = set(args.ops.split(","))
        INSTRUCTION_OPS[:] = [op for op in INSTRUCTION_OPS if op in only]
        TIME_OPS[:] = [op for op in TIME_OPS if op in only]
    builds = {"now": args.bench}
    if args.base:
        builds["base"] = args.base
    figures = {"instructions": {}, "times": {}, "busy": {}}

    # --- instructions ------------------------------------------------------
    if "instructions" not in skip:
        # The longest first.
        work = [(build, op, users) for users in reversed(sizes) for op in INSTRUCTION_OPS for build in builds]
        work.sort(key=lambda w: (w[1] != "RemittanceGrouped", w[1] != "Remittance", -w[2]))
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            done = {w: pool.submit(instructions, builds[w[0]], w[1], w[2], args) for w in work}
            for (build, op, users), future in done.items():
                figures["instructions"][f"{build} {op} {users}"] = future.result()
        print("\nInstructions (callgrind, millions; the saves per save, thousands)")
        print(f"{'':40}{'base':>14}{'now':>14}{'now/base':>10}  goal")
        ins = figures["instructions"]

        def row(name, part, op, users, scale=1e6, goal=None):
            old = ins.get(f"base {op} {users}", {}).get(part)
            new = ins.get(f"now {op} {users}", {}).get(part)
            old = None if old is None else old / scale
            new = None if new is None else new / scale
            r = ratio(new, old)
            check = "" if goal is None or r is None else f"<= {goal}: {verdict(r <= goal)}"
            print(f"{name:40}{fmt(old):>14}{fmt(new):>14}{fmt(r, 3):>10}  {check}")

        for users in sizes:
            for op, kind in (("Remittance", "per run"), ("RemittanceGrouped", "grouped")):
                row(f"remittance {kind} {users}", "total", op, users, goal=1.05)
                row(f"  marks' statement", "marks", op, users, goal=1.1)
                row(f"  rest of the marks' hold", "marks hold rest", op, users)
            row(f"Eliminar Todas {users}", "total", "DeleteAll", users, goal=1.05)
            row(f"  while it holds the lock", "hold", "DeleteAll", users, goal=1.05)
            row(f"line units save (reused) {users}", "total", "LineSave", users, scale=1e3 * SAVES, goal=1.2)
            row(f"line units save (new text) {users}", "total", "LineSaveNewText", users, scale=1e3 * SAVES,
                goal=1.2)
            row(f"user address save {users}", "total", "UserSave", users, scale=1e3 * SAVES, goal=1.2)
        if len(sizes) >= 2:
            small, large = sizes[0], sizes[-1]
            for op in ("Remittance", "RemittanceGrouped"):
                a = ins.get(f"now {op} {small}", {}).get("total")
                b = ins.get(f"now {op} {large}", {}).get("total")
                g = ratio(b, a)
                if g is not None:
                    print(f"growth {small} -> {large} {op:22}{fmt(g, 2):>28}  <= 5: {verdict(g <= 5)}")

    # --- processor time and the write lock ---------------------------------
    if "times" not in skip:
        times = figures["times"]
        for op in TIME_OPS:
            for users in sizes:
                for _ in range(args.pairs):
                    for build in builds:
                        b = counters(builds[build], op, users, args)
                        if b is not None:
                            times.setdefault(f"{build} {op} {users}", []).append(b)
        print("\nProcessor time and write lock, medians of the runs (ms)")
        print(f"{'':36}{'cpu base':>10}{'cpu now':>10}{'ratio':>7}{'hold base':>11}{'hold now':>10}"
              f"{'longest b':>11}{'longest n':>11}{'holds':>7}")

        def median(build, op, users, counter):
            values = [b[counter] for b in times.get(f"{build} {op} {users}", []) if counter in b]
            return statistics.median(values) if values else None

        for op in TIME_OPS:
            for users in sizes:
                c0, c1 = median("base", op, users, "cpu_ms"), median("now", op, users, "cpu_ms")
                print(f"{op + ' ' + str(users):36}{fmt(c0):>10}{fmt(c1):>10}{fmt(ratio(c1, c0), 2):>7}"
                      f"{fmt(median('base', op, users, 'lock_ms')):>11}{fmt(median('now', op, users, 'lock_ms')):>10}"
                      f"{fmt(median('base', op, users, 'lock_longest_ms')):>11}"
                      f"{fmt(median('now', op, users, 'lock_longest_ms')):>11}"
                      f"{fmt(median('now', op, users, 'lock_holds'), 0):>7}")
        for users in sizes:
            c0, c1 = median("base", "DeleteAll", users, "cpu_ms"), median("now", "DeleteAll", users, "cpu_ms")
            l0, l1 = (median("base", "DeleteAll", users, "lock_ms"), median("now", "DeleteAll", users, "lock_ms"))
            if c0 and c1:
                print(f"Eliminar Todas {users}: processor time x{c1 / c0:.3f}, lock x{ratio(l1, l0) or 0:.3f} "
                      f"(goal <= 1.05: {verdict(c1 / c0 <= 1.05)} / {verdict((ratio(l1, l0) or 9) <= 1.05)})")
            trim = median("now", "LogTrim", users, "lock_median_ms")
            trim99 = median("now", "LogTrim", users, "lock_p99_ms")
            trimLongest = median("now", "LogTrim", users, "lock_longest_ms")
            save = median("now", "LineSave", users, "lock_median_ms")
            save99 = median("now", "LineSave", users, "lock_p99_ms")
            saveLongest = median("now", "LineSave", users, "lock_longest_ms")
            if None not in (trim, trim99, save, save99):
                print(f"log trim {users}: holds median {trim:.3f} / 99th {trim99:.3f} / longest {trimLongest:.2f} ms; "
                      f"a line save's {save:.3f} / {save99:.3f} / {saveLongest:.2f} ms "
                      f"(goal, the typical hold no longer: {verdict(trim <= save * 1.1)}); "
                      f"{fmt(median('now', 'LogTrim', users, 'lock_holds'), 0)} holds, "
                      f"{fmt(median('now', 'LogTrim', users, 'cpu_ms'))} ms of processor time, "
                      f"{fmt(median('now', 'LogTrim', users, 'rows_left'), 0)} rows left")
        large = sizes[-1]
        hold = [b["lock_longest_ms"] for b in times.get(f"now RemittanceGrouped {large}", [])]
        if hold:
            print(f"grouped {large}, nobody else writing: longest hold {min(hold):.0f}-{max(hold):.0f} ms "
                  f"(goal < 500: {verdict(max(hold) < 500)})")

    # --- a desk saving every 50 ms -----------------------------------------
    if "busy" not in skip:
        busy = figures["busy"]
        large = sizes[-1]
        print(f"\nA desk saving every 50 ms through the remittance, {large} users, {args.busy_runs} runs each")
        for op in ("Remittance", "RemittanceGrouped"):
            runs = []
            for _ in range(args.busy_runs):
                b = counters(builds["now"], op, large, args, {"TARVO_BENCH_BUSY_DESK_MS": "50"})
                if b is not None:
                    runs.append(b)
            busy[op] = runs
            if not runs:
                print(f"{op}: no run")
                continue
            refused = sum(int(b.get("busy_desk_refused", 0)) for b in runs)
            longest = [b.get("busy_desk_longest_ms", 0) for b in runs]
            holds = [b.get("lock_longest_ms", 0) for b in runs]
            rounds = [int(b.get("rounds", 0)) for b in runs]
            saves = [int(b.get("busy_desk_saves", 0)) for b in runs]
            print(f"{op:20} refused {refused} of {sum(saves)} saves in {len(runs)} runs; longest save "
                  f"{min(longest):.0f}-{max(longest):.0f} ms (median {statistics.median(longest):.0f}); longest hold "
                  f"{min(holds):.0f}-{max(holds):.0f} ms; rounds {min(rounds)}-{max(rounds)}  "
                  f"goal 0 refused, < 500 ms: {verdict(refused == 0 and max(longest) < 500)}")

    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)


if __name__ == "__main__":
    main()
