#!/usr/bin/env python3
"""Turns a Google Benchmark JSON file of bench/peers_bench.cpp into a table of
median nanoseconds per operation, ratios against the peers, and the targets."""
import json
from pathlib import Path
import platform
import re
import subprocess
import sys


def run(cmd):
    try:
        return subprocess.run(cmd, capture_output=True, text=True, check=False).stdout.strip()
    except OSError:
        return "unknown"


def package(name):
    return run(["dpkg-query", "-W", "-f=${Version}", name]) or "not installed"


data = json.load(open(sys.argv[1]))
ns = {}   # (operation, side, size) -> median ns per item
err = {}  # (operation, side, size) -> largest difference from the exact value (or the reference)
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median" or "items_per_second" not in b:
        continue
    m = re.match(r"^(\w+?)_(glyphline|GEOS|Boost|GeographicLib|deCasteljau)(?:/(\d+))?", b["run_name"])
    if m:
        key = (m.group(1), m.group(2), int(m.group(3) or 0))
        ns[key] = 1e9 / b["items_per_second"]
        if "max_err" in b:
            err[key] = b["max_err"]

unit = {
    "LineInters": "segment pair",
    "BuildEqPtListc": "output point",
    "SortPolys": "segment",
    "sphGetbrg": "course",
    "sphGetpt": "destination",
    "doBezier": "sample",
}

# What the accuracy columns measure against, per operation.
reference = {
    "LineInters": "exact crossing (long double), units of the coordinates",
    "BuildEqPtListc": "exact point k x spacing along the line (long double)",
    "sphGetbrg": "GeographicLib Inverse on the same sphere, degrees",
    "sphGetpt": "GeographicLib Direct on the same sphere, degrees",
    "doBezier": "exact curve at the same parameters (de Casteljau in long double)",
}

# What bounds each ratio: where the time of our side goes, from profiles on
# this machine (bench/bounds.md gives the detail).
bound = {
    "LineInters": "arithmetic: a dozen flops and one division, no library call",
    "BuildEqPtListc": "arithmetic and one sqrt per vertex; stores to two arrays",
    "SortPolys": "memory: grid and notes of about 160 bytes per segment",
    "sphGetbrg": "library calls: sin, cos (paired), atan2",
    "sphGetpt": "library calls: three sincos, asin, sin, atan2",
    "doBezier": "library calls: pow twice per control point per sample",
}


def fmt_err(key):
    return f"{err[key]:.2g}" if key in err else "n/a"

cpu = "unknown"
for line in run(["lscpu"]).splitlines():
    if line.startswith("Model name:"):
        cpu = line.split(":", 1)[1].strip()
print("# Benchmark results: glyphline beside its peers\n")
print(f"- machine: {cpu}, {run(['nproc'])} cores, {platform.system()} {platform.release()}")
print(f"- compiler: {run(['g++', '--version']).splitlines()[0] if run(['g++', '--version']) else 'unknown'}")
print(f"- peers: GEOS {package('libgeos++-dev')}, Boost {package('libboost-dev')}, "
      f"GeographicLib {package('libgeographiclib-dev')}; Google Benchmark {package('libbenchmark-dev')}")
load = data["context"].get("load_avg")
load_note = f" with load averages {', '.join(f'{v:.1f}' for v in load)} (1, 5, 15 min)" if load else ""
print(f"- run: {data['context'].get('date', '')}{load_note}, on one processor, median of 5 repetitions run in random "
      "order; shared machines are noisy, so read the ratios, not the absolute times.\n")

print("| operation | size | glyphline ns | glyphline max diff | peer | peer ns | peer max diff | ratio (ours / peer) | ratio bounded by |")
print("|---|---|---|---|---|---|---|---|---|")
for (op, side, size), value in sorted(ns.items()):
    if side != "glyphline":
        continue
    for (op2, peer, size2), pvalue in sorted(ns.items()):
        if op2 == op and size2 == size and peer != "glyphline":
            print(f"| {op} (per {unit.get(op, 'item')}) | {size or ''} | {value:.1f} | {fmt_err((op, side, size))} | "
                  f"{peer} | {pvalue:.1f} | {fmt_err((op2, peer, size2))} | {value / pvalue:.3g} | {bound.get(op, '')} |")

print("\nThe max diff columns give each side's largest difference, over the benchmark's inputs, from:\n")
for op, what in reference.items():
    print(f"- {op}: {what}")
print("- SortPolys: n/a, both sides hand back the input coordinates; which segments join is compared in the tests")

def ratio(op, peer, size=0):
    a, b = ns.get((op, "glyphline", size)), ns.get((op, peer, size))
    return a / b if a and b else None


targets = [
    ("LineInters <= 0.5 x GEOS LineIntersector", ratio("LineInters", "GEOS"), 0.5),
    ("BuildEqPtListc <= 1.0 x Boost line_interpolate, 1,000 points", ratio("BuildEqPtListc", "Boost", 1000), 1.0),
    ("BuildEqPtListc <= 1.0 x Boost line_interpolate, 10,000 points", ratio("BuildEqPtListc", "Boost", 10000), 1.0),
    ("BuildEqPtListc <= 1.0 x Boost line_interpolate, 100,000 points (7 calls)", ratio("BuildEqPtListc", "Boost", 100000), 1.0),
    ("SortPolys <= 0.2 x GEOS LineMerger, 100,000 segments", ratio("SortPolys", "GEOS", 100000), 0.2),
    ("sphGetbrg <= 0.2 x GeographicLib Inverse on a sphere", ratio("sphGetbrg", "GeographicLib"), 0.2),
    ("sphGetpt <= 0.2 x GeographicLib Direct on a sphere", ratio("sphGetpt", "GeographicLib"), 0.2),
    ("doBezier <= 1.0 x de Casteljau per sample, 170 control points", ratio("doBezier", "deCasteljau", 170), 1.0),
]
growth = None
if ("SortPolys", "glyphline", 10000) in ns and ("SortPolys", "glyphline", 100000) in ns:
    growth = ns[("SortPolys", "glyphline", 100000)] * 100000 / (ns[("SortPolys", "glyphline", 10000)] * 10000)

print("\n## Targets\n")
print("| target | measured | met |")
print("|---|---|---|")
for name, value, limit in targets:
    shown = f"{value:.3f}" if value is not None else "not measured"
    print(f"| {name} | {shown} | {'yes' if value is not None and value <= limit else 'no'} |")
if growth is not None:
    print(f"| SortPolys time from 10,000 to 100,000 segments grows <= 15x | {growth:.1f}x | "
          f"{'yes' if growth <= 15 else 'no'} |")

# Sections kept beside this script, one file each, so that each can be
# edited on its own: what bounds each ratio, and the close calls. (The
# chaining's section is appended by chains_report.py with its own notes.)
for name in ("bounds.md", "notes.md"):
    section = Path(__file__).with_name(name)
    if section.exists():
        print()
        print(section.read_text().rstrip())
