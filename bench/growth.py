#!/usr/bin/env python3
"""Prints, for each operation of the firm-size benchmarks (Firm_<op>/<users>),
its time at each size, the growth from 5,000 to 20,000 users (linear is 4),
the ratio to its raw SELECT (Firm_<op>Raw) and its targets. Reads the Google
Benchmark JSON files named on the command line."""
import json
import sys

SIZES = [1000, 5000, 20000]
# (operation, time target at 20,000 users in ms, peak memory target in MiB)
OPERATIONS = [
    ("RunWindow", 3000, None),
    ("PayerInvoiceWindow", 1000, None),
    ("UserList", None, None),
    ("PrintPdf", None, 300),
    ("PrintPreview", None, 300),
    ("PrintRunWindow", None, 280),
    ("InvoiceStates", 1500, None),
    ("ReceiptStates", 1500, None),
    ("LinesExport", 2500, 150),
    ("ListExport", 1000, None),
    ("Remittance", None, None),
    ("RemittanceSent", None, None),
    ("RemittanceGrouped", None, None),
]
MAX_GROWTH = 5.0


def results(paths):
    found = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if b.get("error_occurred"):
                continue
            parts = (b.get("run_name") or b["name"]).split("/")
            if len(parts) < 2 or not parts[1].isdigit():
                continue
            found[(parts[0], int(parts[1]))] = b
    return found


def ms(b):
    factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * factor


def main():
    found = results(sys.argv[1:])
    print()
    head = "".join(f"{n // 1000:>9}k" for n in SIZES)
    print(f"{'operation (ms)':<22}{head}{'5k->20k':>9}{'raw 20k':>9}{'ratio':>7}{'peak MiB':>10}  targets")
    for op, time_target, memory_target in OPERATIONS:
        row = [found.get((f"Firm_{op}", n)) for n in SIZES]
        raw = found.get((f"Firm_{op}Raw", SIZES[-1]))
        if not any(row):
            continue
        cells = "".join(f"{ms(b):>10.0f}" if b else f"{'-':>10}" for b in row)
        growth = ms(row[2]) / ms(row[1]) if row[1] and row[2] and ms(row[1]) > 0 else None
        ratio = ms(row[2]) / ms(raw) if row[2] and raw and ms(raw) > 0 else None
        peak = row[2].get("peak_rss_MiB") if row[2] else None
        checks = []
        if growth is not None:
            checks.append(f"growth <= {MAX_GROWTH:g} " + ("ok" if growth <= MAX_GROWTH else "OVER"))
        if time_target and row[2]:
            checks.append(f"20k <= {time_target} ms " + ("ok" if ms(row[2]) <= time_target else "OVER"))
        if memory_target and peak is not None:
            checks.append(f"peak <= {memory_target} MiB " + ("ok" if peak <= memory_target else "OVER"))
        print(f"{op:<22}{cells}"
              f"{growth if growth is not None else float('nan'):>9.2f}"
              f"{ms(raw) if raw else float('nan'):>9.1f}"
              f"{ratio if ratio is not None else float('nan'):>7.1f}"
              f"{peak if peak is not None else float('nan'):>10.0f}  " + "; ".join(checks))


if __name__ == "__main__":
    main()
