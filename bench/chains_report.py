#!/usr/bin/env python3
"""Turns the Chains/<side>/<segments> results of a Google Benchmark JSON file
(bench/chains_bench.cpp) into a section of bench/RESULTS.md: allChains beside
GEOS's LineMerger, the ratio at each size, the growth per tenfold size, and
the target at each size; then the notes of bench/chains_notes.md."""
import json
from pathlib import Path
import re
import sys

data = json.load(open(sys.argv[1]))
ms = {}      # (side, size) -> median CPU ms per call
chains = {}  # (side, size) -> lines and rings found
reps = 1
runs = [b for b in data["benchmarks"] if re.match(r"^Chains/", b["run_name"])]
# The medians when the run was repeated, else the single runs.
medians = [b for b in runs if b.get("aggregate_name") == "median"]
for b in medians or [b for b in runs if b.get("run_type", "iteration") == "iteration"]:
    m = re.match(r"^Chains/(glyphline|LineMerger)/(\d+)", b["run_name"])
    key = (m.group(1), int(m.group(2)))
    ms[key] = b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    chains[key] = int(round(b.get("chains", 0)))
    reps = max(reps, int(b.get("repetitions", 1)))

sizes = sorted({size for _, size in ms})
print("\n## All lines and rings beside GEOS LineMerger\n")
load = data["context"].get("load_avg")
load_text = f" with load averages {', '.join(f'{x:.1f}' for x in load)} (1, 5, 15 min) at the start" if load else ""
print(f"- run: {data['context'].get('date', '')}{load_text}, median CPU time of {reps} repetitions run in random order "
      "on one processor; input: lines of 50 to 500 segments and rings (3 in 10), shuffled, half reversed "
      "(`bench/chains_bench.cpp`).\n")
print("| segments | lines and rings | allChains ms | LineMerger ms | ratio (ours / LineMerger) | allChains growth from the size before |")
print("|---|---|---|---|---|---|")
prev = None
for size in sizes:
    ours, theirs = ms.get(("glyphline", size)), ms.get(("LineMerger", size))
    ratio = f"{ours / theirs:.3f}" if ours and theirs else ""
    growth = f"{ours / ms[('glyphline', prev)]:.1f}x" if prev and ours and ("glyphline", prev) in ms else ""
    found = chains.get(("glyphline", size), "")
    if chains.get(("LineMerger", size)) not in (None, found):
        found = f"{found} (LineMerger: {chains[('LineMerger', size)]})"
    print(f"| {size:,} | {found} | {ours:.2f} | {theirs:.1f} | {ratio} | {growth} |" if ours and theirs else
          f"| {size:,} | {found} | {ours or ''} | {theirs or ''} | | |")
    prev = size

print("\n| target | measured | met |")
print("|---|---|---|")
for size in sizes:
    if ("glyphline", size) in ms and ("LineMerger", size) in ms:
        r = ms[("glyphline", size)] / ms[("LineMerger", size)]
        print(f"| allChains <= 0.05 x LineMerger, {size:,} segments | {r:.3f} | {'yes' if r <= 0.05 else 'no'} |")

notes = Path(__file__).with_name("chains_notes.md")
if notes.exists():
    print()
    print(notes.read_text().rstrip())
