#!/usr/bin/python3
"""Speed of the Python package against the library's own C++ functions and
against shapely 1.8, on seeded inputs of about a million elements.

    cmake --preset native && cmake --build --preset native --target glyphline_python glyphline_py_baseline
    PYTHONPATH=build/native/python /usr/bin/python3 bench/python_speed.py [--reps 5] [--no-write]

For each operation the same input goes to the package (one call over arrays,
or one call per line or curve where the function works on one) and, through a
file of raw doubles, to build/native/bench/glyphline_py_baseline, which runs
the C++ function in a plain loop. The best of --reps runs is taken on each
side. The figures replace the section between the python-speed markers of
bench/RESULTS.md (the rest of the file is left as it is).
"""

from __future__ import annotations

import argparse
import datetime
import os
import pathlib
import platform
import re
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[1]
BASELINE = ROOT / "build" / "native" / "bench" / "glyphline_py_baseline"
RESULTS = ROOT / "bench" / "RESULTS.md"
BEGIN, END = "<!-- python-speed:begin -->", "<!-- python-speed:end -->"
TARGET = 1.2

import glyphline  # noqa: E402
import shapely  # noqa: E402
from shapely.geometry import LineString  # noqa: E402


def best(reps, fn):
    """Best wall time of reps runs of fn, in seconds."""
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def each(fn, items):
    """fn over items, one call each, dropping each result before the next call
    as a streaming job does (kept, a thousand results would each take fresh
    memory from the system, a cost the C++ loop writing into one buffer never
    pays)."""
    for item in items:
        fn(item)


def baseline(op, data, reps, *params):
    with tempfile.NamedTemporaryFile(suffix=".f64", delete=False) as f:
        np.ascontiguousarray(data, dtype=np.float64).tofile(f)
    try:
        out = subprocess.run([str(BASELINE), op, f.name, str(reps), *map(str, params)], check=True,
                             capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    return float(out.stdout)


def walks(rng, lines, vertices, step=1.0):
    return np.cumsum(rng.normal(size=(lines, vertices, 2)) * step, axis=1)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--no-write", action="store_true", help="print the figures only")
    args = ap.parse_args()
    if not BASELINE.exists():
        sys.exit(f"{BASELINE} is missing: build the target glyphline_py_baseline of the native preset")
    reps = args.reps
    rng = np.random.default_rng(2026)
    n = 1_000_000
    rows = []  # (operation, elements, element, module ns, C++ ns)

    def row(op, elements, unit, module_seconds, cpp_ns):
        rows.append((op, elements, unit, module_seconds / elements * 1e9, cpp_ns))
        print(f"{op:16s} {rows[-1][3]:9.2f} ns  C++ {cpp_ns:9.2f} ns  ratio {rows[-1][3] / cpp_ns:6.3f}", flush=True)

    # Elementwise functions over a million values.
    dx, dy = rng.normal(size=n), rng.normal(size=n)
    row("bearing", n, "vector", best(reps, lambda: glyphline.bearing(dx, dy)),
        baseline("bearing", np.concatenate([dx, dy]), reps))
    ln, ang = rng.uniform(0.5, 2, n), rng.uniform(-360, 360, n)
    row("rotate", n, "vector", best(reps, lambda: glyphline.rotate(dx, dy, ln, ang)),
        baseline("rotate", np.concatenate([dx, dy, ln, ang]), reps))
    segs = rng.normal(size=(n, 4)) * 100
    row("segment_length", n, "segment", best(reps, lambda: glyphline.segment_length(segs)),
        baseline("segment_length", segs, reps))
    other = segs + rng.normal(size=(n, 4)) * 100
    row("intersect", n, "segment pair", best(reps, lambda: glyphline.intersect(segs, other, 1)),
        baseline("intersect", np.concatenate([segs.ravel(), other.ravel()]), reps))
    lon1, lat1 = rng.uniform(-180, 180, n), rng.uniform(-89, 89, n)
    lon2, lat2 = rng.uniform(-180, 180, n), rng.uniform(-89, 89, n)
    row("course", n, "course", best(reps, lambda: glyphline.course(lon1, lat1, lon2, lat2)),
        baseline("course", np.concatenate([lon1, lat1, lon2, lat2]), reps))
    rl, rb = np.radians(lon1), np.radians(lat1)
    dist, crs = rng.uniform(0, 1, n), rng.uniform(0, 6.28, n)
    row("destination", n, "destination", best(reps, lambda: glyphline.destination(rl, rb, dist, crs)),
        baseline("destination", np.concatenate([rl, rb, dist, crs]), reps))

    # Per-line functions: 1000 lines of 1000 vertices, one call per line.
    lines = walks(rng, 1000, 1000)
    points = sum(len(glyphline.equal_points(line, 1.0)) for line in lines)
    row("equal_points", points, "output point", best(reps, lambda: each(lambda line: glyphline.equal_points(line, 1.0), lines)),
        baseline("equal_points", lines, reps, 1000, 1.0))
    points = sum(len(glyphline.bend_points(line, 1.0)) for line in lines)
    row("bend_points", points, "output point", best(reps, lambda: each(lambda line: glyphline.bend_points(line, 1.0), lines)),
        baseline("bend_points", lines, reps, 1000, 1.0))
    row("smooth_pieces", lines.size // 2, "line vertex",
        best(reps, lambda: each(glyphline.smooth_pieces, lines)),
        baseline("smooth_pieces", lines, reps, 1000))
    # 10000 curves of 6 control points, 100 steps each: about a million samples.
    curves = walks(rng, 10000, 6, 10.0)
    samples = sum(len(glyphline.bezier(c, 100)[0]) for c in curves)
    row("bezier", samples, "sample", best(reps, lambda: each(lambda c: glyphline.bezier(c, 100), curves)),
        baseline("bezier", curves, reps, 6, 100))
    # Chaining a million loose segments: 2000 lines of 500, shuffled, half reversed.
    w = walks(rng, 2000, 501, 10.0).round(3)
    loose = np.concatenate([np.hstack([l[:-1], l[1:]]) for l in w])
    loose = loose[rng.permutation(len(loose))]
    flip = rng.random(len(loose)) < 0.5
    loose[flip] = loose[flip][:, [2, 3, 0, 1]]
    chain_reps = max(1, reps // 2)
    row("all_chains", len(loose), "segment", best(chain_reps, lambda: glyphline.all_chains(loose)),
        baseline("all_chains", loose, chain_reps))
    # SortPolys makes one chain: a single line of a million segments, shuffled.
    w = walks(rng, 1, n + 1, 10.0)[0].round(3)
    single = np.hstack([w[:-1], w[1:]])[rng.permutation(n)]
    flip = rng.random(n) < 0.5
    single[flip] = single[flip][:, [2, 3, 0, 1]]
    row("chain_order", n, "segment", best(chain_reps, lambda: glyphline.chain_order(single)),
        baseline("chain_order", single, chain_reps))

    # Shapely 1.8 doing the same jobs, on fewer elements (one Python call each).
    peers = []
    few = walks(rng, 20, 1000)
    geoms = [LineString(l) for l in few]
    k = sum(int(np.ceil(g.length)) for g in geoms)
    t_shapely = best(3, lambda: [[g.interpolate(float(d)) for d in range(int(np.ceil(g.length)))] for g in geoms])
    t_ours = best(3, lambda: [glyphline.equal_points(l, 1.0) for l in few])
    peers.append(("points every 1.0 along 20 lines of 1000 vertices", "output point", "LineString.interpolate",
                  t_ours / k * 1e9, t_shapely / k * 1e9))
    m = 20000
    sa, sb = segs[:m], other[:m]
    la = [LineString([(s[0], s[1]), (s[2], s[3])]) for s in sa]
    lb = [LineString([(s[0], s[1]), (s[2], s[3])]) for s in sb]
    t_shapely = best(3, lambda: [a.intersection(b) for a, b in zip(la, lb)])
    t_ours = best(3, lambda: glyphline.intersect(sa, sb, 1))
    peers.append((f"intersection of {m} segment pairs", "segment pair", "LineString.intersection",
                  t_ours / m * 1e9, t_shapely / m * 1e9))
    for p in peers:
        print(f"{p[0]}: ours {p[3]:.1f} ns, shapely {p[4]:.1f} ns per {p[1]}", flush=True)

    # Per-call overhead: the whole cost of a call on one element, less the
    # C++ function's own per-element cost (a few tens of nanoseconds at most).
    calls = 200_000
    one, one4 = np.ones(1), np.ones((1, 4))
    two = np.array([[0.0, 0.0], [3.0, 4.0]])
    bearing_ns = rows[0][4]
    overhead = [
        ("bearing(1.0, 2.0), two Python floats", best(3, lambda: [glyphline.bearing(1.0, 2.0) for _ in range(calls)])),
        ("bearing(a, b), arrays of one element", best(3, lambda: [glyphline.bearing(one, one) for _ in range(calls)])),
        ("intersect(a, b), one segment pair", best(3, lambda: [glyphline.intersect(one4, one4) for _ in range(calls)])),
        ("equal_points(line, 1.0), two vertices", best(3, lambda: [glyphline.equal_points(two, 1.0) for _ in range(calls)])),
        ("bezier(line, 1), two control points (its two samples included)", best(3, lambda: [glyphline.bezier(two, 1) for _ in range(calls)])),
    ]
    overhead = [(name, t / calls * 1e6) for name, t in overhead]
    for name, us in overhead:
        print(f"per call: {name}: {us:.2f} us", flush=True)

    text = report(rows, peers, overhead, bearing_ns, reps)
    if args.no_write:
        print(text)
        return
    old = RESULTS.read_text() if RESULTS.exists() else ""
    section = f"{BEGIN}\n{text}{END}\n"
    if BEGIN in old:
        new = re.sub(re.escape(BEGIN) + ".*?" + re.escape(END) + "\n?", lambda _: section, old, flags=re.S)
    else:
        new = old.rstrip("\n") + "\n\n" + section
    RESULTS.write_text(new)
    print(f"wrote {RESULTS.relative_to(ROOT)}")


def report(rows, peers, overhead, bearing_ns, reps):
    cpu = platform.processor() or platform.machine()
    try:
        model = next(l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name"))
        cpu = model
    except (OSError, StopIteration):
        pass
    out = [
        "## The Python package against the C++ functions and shapely",
        "",
        f"- run: {datetime.datetime.now(datetime.timezone.utc).isoformat(timespec='seconds')}, "
        f"best of {reps} runs per side; {cpu}, {os.cpu_count()} processors (shared and noisy: read the ratios)",
        f"- Python {platform.python_version()} ({sys.executable}), NumPy {np.__version__}, shapely {shapely.__version__}",
        "- made by `bench/python_speed.py`; the C++ side is `glyphline_py_baseline`, the same functions in a plain loop "
        "over the same input",
        "",
        f"Per element, one call over arrays (or one call per line or curve of about a thousand elements, each "
        f"result dropped before the next call). Target: at most {TARGET}x the C++ function's own cost.",
        "",
        "| function | elements | per | module ns | C++ ns | ratio | within target |",
        "|---|---|---|---|---|---|---|",
    ]
    for op, elements, unit, mod, cpp in rows:
        ratio = mod / cpp
        out.append(f"| `{op}` | {elements:,} | {unit} | {mod:.2f} | {cpp:.2f} | {ratio:.3f} | "
                   f"{'yes' if ratio <= TARGET else 'no'} |")
    out += [
        "",
        "Against shapely 1.8 doing the same job (one Python call per point or pair, as shapely 1.8 offers it):",
        "",
        "| job | per | glyphline ns | shapely | shapely ns | ratio (ours / shapely) |",
        "|---|---|---|---|---|---|",
    ]
    for job, unit, peer, ours, theirs in peers:
        out.append(f"| {job} | {unit} | {ours:.1f} | `{peer}` | {theirs:.1f} | {ours / theirs:.3g} |")
    out += [
        "",
        "Per-call overhead (a whole call on one element; the C++ work in it is about "
        f"{bearing_ns:.0f} ns for a bearing):",
        "",
        "| call | microseconds |",
        "|---|---|",
    ]
    for name, us in overhead:
        out.append(f"| `{name}` | {us:.2f} |")
    out.append("")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    main()
