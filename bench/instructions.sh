#!/usr/bin/env bash
# Runs one firm benchmark under callgrind and prints the instructions it
# counted (bench/Instructions.h), by the benchmark's marks and in all: in
# the remittances (Firm_Remittance, Firm_RemittanceGrouped) the marks' one
# statement ("marks") and the rest of its hold; in Firm_DeleteAll its
# hold ("hold"); in Firm_InvoiceStates and Firm_ReceiptStates the dialog's
# last Aceptar up to the run window's list read again.
#   bench/instructions.sh Firm_DeleteAll/20000 [tarvo_bench]
# The benchmark program is build-bench/bin/tarvo_bench unless given; the
# firm's database comes from TARVO_BENCH_FIRM_CACHE (build-bench/firm-cache
# by default), made there first when missing. bench/log_costs.py does the
# same for every benchmark and size, against another build.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${TARVO_BENCH_BUILD_DIR:-$here/../build-bench}"
benchmark="$1"
bench="${2:-$build_dir/bin/tarvo_bench}"
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
TARVO_BENCH_FIRM=1 TARVO_BENCH_FIRM_CACHE="${TARVO_BENCH_FIRM_CACHE:-$build_dir/firm-cache}" \
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$bench" --benchmark_filter="^${benchmark}/" >/dev/null 2>&1
# Each dump: "desc: Trigger: Client Request: <label>", then "totals: <n>".
awk -v name="$benchmark" '
    /^desc: Trigger: Client Request: / { label = substr($0, 32) }
    /^totals: / { if (label != "") { sum[label] += $2; all += $2 }; label = "" }
    END { for (l in sum) printf "%s %s: %d\n", name, l, sum[l]; printf "%s instructions: %d\n", name, all }
' "$out"/cg.*
