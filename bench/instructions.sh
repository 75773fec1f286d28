#!/usr/bin/env bash
# Runs one firm benchmark under callgrind and prints the instructions it
# counted: those the benchmark has the write-lock watch count
# (WriteLockWatch.h): the marks' one statement in the remittances
# (Firm_Remittance, Firm_RemittanceGrouped), the write lock's holds in
# Firm_DeleteAll.
#   bench/instructions.sh Firm_DeleteAll/20000 [tarvo_bench]
# The benchmark program is build-bench/bin/tarvo_bench unless given; the
# firm's database comes from TARVO_BENCH_FIRM_CACHE (build-bench/firm-cache
# by default), made there first when missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${TARVO_BENCH_BUILD_DIR:-$here/../build-bench}"
benchmark="$1"
bench="${2:-$build_dir/bin/tarvo_bench}"
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
TARVO_BENCH_FIRM=1 TARVO_BENCH_FIRM_CACHE="${TARVO_BENCH_FIRM_CACHE:-$build_dir/firm-cache}" \
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out" \
    "$bench" --benchmark_filter="^${benchmark}/" >/dev/null 2>&1
instructions="$(sed -n 's/^totals: //p' "$out")"
echo "$benchmark instructions: $instructions"
