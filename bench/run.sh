#!/usr/bin/env bash
# Builds the benchmarks in Release in their own build folder, runs them and
# prints each engine/baseline pair's ratio of median times.
#   bench/run.sh [extra Google Benchmark arguments, e.g. --benchmark_filter=Generation]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${TARVO_BENCH_BUILD_DIR:-$source_dir/build-bench}"
jobs="${TARVO_BENCH_JOBS:-4}"
repetitions="${TARVO_BENCH_REPETITIONS:-5}"

# The ratios are read from the JSON output by a small Python script.
if ! command -v python3 >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends python3
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi

cmake -S "$source_dir" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DTARVO_BUILD_BENCHMARKS=ON -DTARVO_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --target tarvo_bench -j "$jobs"

bench="$(find "$build_dir" -name tarvo_bench -type f -perm -u+x | head -n 1)"
results="$build_dir/bench-results.json"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$bench" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json "$@"

python3 "$here/ratios.py" "$results"

# --- Generation against the anchor program --------------------------------
# The billing run at 1,000, 5,000 and 20,000 users, each size run one at a
# time interleaved with the plainest insert loop (bench/anchor); prints the
# medians, their ratio and the growth. TARVO_BENCH_ANCHOR=0 leaves it out.
if [ "${TARVO_BENCH_ANCHOR:-1}" != 0 ]; then
    anchor="$build_dir/anchor-insert"
    cc -O2 "$here/../../shared/tools/anchor-insert.c" -o "$anchor" -lsqlite3
    python3 "$here/generation_anchor.py" "$bench" "$anchor"
fi

# --- Growth with the size of the firm --------------------------------------
# Each operation and size of bench/FirmSizeBench.cpp in a process of its own
# (its database copied from build-bench/firm-cache, made there the first
# time), then the growth table. Skipped when
# TARVO_BENCH_FIRM_SKIP is set or a Google Benchmark filter was given.
if [ -z "${TARVO_BENCH_FIRM_SKIP:-}" ] && [ "$#" -eq 0 ]; then
    firm_results=()
    for op in RunWindow PayerInvoiceWindow UserList PrintPdf PrintPreview PrintRunWindow InvoiceStates ReceiptStates LinesExport ListExport \
        Remittance RemittanceSent; do
        for users in 1000 5000 20000; do
            out="$build_dir/firm-$op-$users.json"
            TARVO_BENCH_FIRM=1 TARVO_BENCH_FIRM_CACHE="${TARVO_BENCH_FIRM_CACHE:-$build_dir/firm-cache}" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$bench" \
                --benchmark_filter="^Firm_${op}(Raw)?/${users}/" \
                --benchmark_out="$out" --benchmark_out_format=json >/dev/null || true
            firm_results+=("$out")
        done
    done
    python3 "$here/growth.py" "${firm_results[@]}"
fi

# --- What the change log and the remittance's record cost -------------------
# bench/log_costs.py: the remittances' instructions (callgrind) with their
# marks' statement, "Eliminar Todas", a logged save, the log's trim, their
# processor time and write-lock holds, and a desk saving every 50 ms through
# both remittances; against TARVO_BENCH_LOG_BASE (the tarvo_bench of another
# build, e.g. 93ba0eb with these benchmark files) when set. Skipped when
# TARVO_BENCH_LOG_SKIP is set or a Google Benchmark filter was given.
if [ -z "${TARVO_BENCH_LOG_SKIP:-}" ] && [ "$#" -eq 0 ]; then
    base=()
    if [ -n "${TARVO_BENCH_LOG_BASE:-}" ]; then
        base=(--base "$TARVO_BENCH_LOG_BASE")
    fi
    python3 "$here/log_costs.py" --bench "$bench" "${base[@]}"
fi
