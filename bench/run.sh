#!/usr/bin/env bash
# Builds the benchmark programs, runs the library beside its peers, and
# writes the medians and ratios to bench/RESULTS.md.
#
#   bench/run.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."

# The Python package's section (written by bench/python_speed.py) and the
# npm package's (bench/js/run.sh) are kept.
python_section=$(sed -n '/^<!-- python-speed:begin -->/,/^<!-- python-speed:end -->/p' bench/RESULTS.md 2>/dev/null || true)
js_section=$(sed -n '/^<!-- turf-js:begin -->/,/^<!-- turf-js:end -->/p' bench/RESULTS.md 2>/dev/null || true)

scripts/deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target glyphline_peers glyphline_bench

# The repetitions of all benchmarks run in random order, so that a slow
# spell of a shared machine is spread over every size and peer rather than
# falling on one of them; and the whole run stays on one processor, since
# on a shared machine processors can differ in speed by tens of percent.
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$(($(nproc) - 1))"); fi
out=build/native/bench/peers.json
"${pin[@]}" build/native/bench/glyphline_peers --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json "$@"
python3 bench/report.py "$out" > bench/RESULTS.md
python3 bench/chains_report.py "$out" >> bench/RESULTS.md
echo "wrote bench/RESULTS.md"
if [ -n "$python_section" ]; then printf '\n%s\n' "$python_section" >> bench/RESULTS.md; fi
if [ -n "$js_section" ]; then printf '\n%s\n' "$js_section" >> bench/RESULTS.md; fi
