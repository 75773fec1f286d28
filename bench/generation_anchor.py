#!/usr/bin/env python3
"""The billing run against the plainest insert loop SQLite allows.

For each size, runs the program's generation (tarvo_bench's GenerationUsers/N,
one run per process) and the anchor program (anchor-insert N: the same number
of invoices and four lines each) one after the other, PAIRS times, and prints
the median of each, their ratio and the program's growth from 5,000 to 20,000
users (linear is 4).

usage: generation_anchor.py TARVO_BENCH ANCHOR [SIZE ...]
environment: TARVO_ANCHOR_PAIRS (5)
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

TARGET = 3.0


def engine_ms(bench, users, workdir):
    out = os.path.join(workdir, "generation.json")
    subprocess.run([bench, f"--benchmark_filter=^GenerationUsers/{users}/",
                    "--benchmark_repetitions=1", f"--benchmark_out={out}",
                    "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
    with open(out, encoding="utf-8") as f:
        runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs or runs[0].get("error_occurred"):
        raise SystemExit(f"GenerationUsers/{users} did not run")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0].get("time_unit", "ns")]
    return runs[0]["real_time"] * scale


def anchor_ms(anchor, invoices, workdir):
    text = subprocess.run([anchor, str(invoices), os.path.join(workdir, "anchor.db")],
                          check=True, capture_output=True, text=True).stdout
    match = re.search(r":\s*([0-9.]+)\s*s", text)
    if not match:
        raise SystemExit(f"unexpected anchor output: {text!r}")
    return float(match.group(1)) * 1000.0


def main():
    bench, anchor = sys.argv[1], sys.argv[2]
    sizes = [int(s) for s in sys.argv[3:]] or [1000, 5000, 20000]
    pairs = int(os.environ.get("TARVO_ANCHOR_PAIRS", "5"))
    results = {}
    with tempfile.TemporaryDirectory() as workdir:
        for users in sizes:
            engine, plain = [], []
            for _ in range(pairs):
                engine.append(engine_ms(bench, users, workdir))
                plain.append(anchor_ms(anchor, users, workdir))
            results[users] = (statistics.median(engine), statistics.median(plain), engine, plain)

    print()
    print(f"Generation against the anchor (medians of {pairs} interleaved pairs)")
    print(f"{'users':>8}{'generation':>14}{'anchor':>12}{'ratio':>8}  target")
    for users, (e, a, _, _) in results.items():
        print(f"{users:>8}{e:>12.1f}ms{a:>10.1f}ms{e / a:>8.2f}  <= {TARGET:g}  "
              + ("ok" if e / a <= TARGET else "OVER"))
    for users, (_, _, engine, plain) in results.items():
        pairs_text = ", ".join(f"{e:.0f}/{a:.0f}" for e, a in zip(engine, plain))
        print(f"{users:>8} pairs (ms): {pairs_text}")
    if 5000 in results and 20000 in results:
        print(f"growth 5,000 -> 20,000 users: {results[20000][0] / results[5000][0]:.2f} (linear is 4)")


if __name__ == "__main__":
    main()
