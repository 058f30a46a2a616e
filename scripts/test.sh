#!/usr/bin/env bash
# Builds every configuration from scratch and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

# Build and test on every core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

for preset in native sanitize fuzz win32 i386 win64; do
    echo "=== $preset ==="
    cmake --workflow --preset "$preset" --fresh
done
