#!/usr/bin/env bash
# The npm package beside turf.js (bench/js/turf_bench.mjs): installs turf
# from package-lock.json, builds the package (wasm preset) unless it is
# there, runs the comparison and writes its table into bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps.sh --bench-js
if [ ! -f build/wasm/js/package/glyphline_core.wasm ]; then
    cmake --preset wasm
    cmake --build --preset wasm
fi
node bench/js/turf_bench.mjs --write bench/RESULTS.md
