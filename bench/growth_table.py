#!/usr/bin/env python3
"""Prints a growth table from Google Benchmark JSON output.

    growth_table.py RESULT.json                # one table
    growth_table.py BEFORE.json AFTER.json     # before / after with their ratios

A row per benchmark, a column per size (the first numeric argument of the run name), the
least of the repetitions when the run reports one ("min"), its median otherwise. The last
column is the growth: the largest size's time over the smallest size's.
"""

import json
import sys

UNIT_TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def figures(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    chosen = {}
    for run in data["benchmarks"]:
        kind = run.get("aggregate_name", "")
        if kind not in ("min", "median", ""):
            continue
        parts = run["run_name"].split("/")
        name, size = parts[0], next((int(p) for p in parts[1:] if p.isdigit()), None)
        if size is None:
            continue
        rank = {"min": 0, "median": 1, "": 2}[kind]
        ns = run["real_time"] * UNIT_TO_NS[run.get("time_unit", "ns")]
        key = (name, size)
        if key not in chosen or rank < chosen[key][0]:
            chosen[key] = (rank, ns)
    table = {}
    for (name, size), (_, ns) in chosen.items():
        table.setdefault(name, {})[size] = ns
    return table


def show(ns):
    if ns is None:
        return "—"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def growth(row, sizes):
    present = [s for s in sizes if s in row]
    if len(present) < 2:
        return "—"
    return f"{row[present[-1]] / row[present[0]]:.2f}×"


def main(paths):
    tables = [figures(p) for p in paths]
    names = list(dict.fromkeys(n for t in tables for n in t))
    sizes = sorted({s for t in tables for row in t.values() for s in row})
    head = ["benchmark"] + [f"{s:,}".replace(",", " ") + " rows" for s in sizes] + ["growth"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for name in names:
        rows = [t.get(name, {}) for t in tables]
        if len(tables) == 1:
            cells = [show(rows[0].get(s)) for s in sizes] + [growth(rows[0], sizes)]
        else:
            before, after = rows[0], rows[-1]
            cells = []
            for s in sizes:
                b, a = before.get(s), after.get(s)
                ratio = f" ({b / a:.3g}× faster)" if a and b else ""
                cells.append(f"{show(b)} → {show(a)}{ratio}")
            cells.append(f"{growth(before, sizes)} → {growth(after, sizes)}")
        print("| " + " | ".join([name] + cells) + " |")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(sys.argv[1:])
