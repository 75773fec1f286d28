#!/usr/bin/env python3
"""Prints the ratio of median times of each engine/baseline benchmark pair
found in a Google Benchmark JSON output."""
import json
import sys

# (what the program does, the baseline it is measured against, target ratio)
PAIRS = [
    ("GenerationEngine", "GenerationPlain", 3.0),
    ("GenerationEngine", "GenerationRaw", None),
    ("InsertJet", "InsertRaw", None),
    ("ReadQuery", "ReadRaw", None),
]


def medians(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    result = {}
    for b in data.get("benchmarks", []):
        # "GenerationEngine/iterations:3" and the like: the family's name.
        name = (b.get("run_name") or b["name"]).split("/")[0]
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        # A single run (no repetitions) stands for its own median.
        if b.get("run_type") == "aggregate" or name not in result:
            result[name] = (b["real_time"], b.get("time_unit", "ns"))
    return result


def main():
    found = medians(sys.argv[1])
    print()
    print(f"{'engine':<22}{'baseline':<20}{'engine':>12}{'baseline':>12}{'ratio':>8}  target")
    for engine, baseline, target in PAIRS:
        if engine not in found or baseline not in found:
            continue
        (e, unit), (b, bunit) = found[engine], found[baseline]
        if unit != bunit or b == 0:
            continue
        ratio = e / b
        mark = "" if target is None else (f"<= {target:g}  " + ("ok" if ratio <= target else "OVER"))
        print(f"{engine:<22}{baseline:<20}{e:>10.1f}{unit:>2}{b:>10.1f}{bunit:>2}{ratio:>8.2f}  {mark}")


if __name__ == "__main__":
    main()
