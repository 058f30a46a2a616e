#!/usr/bin/env bash
# Builds every configuration from scratch and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

# Build and test on every core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Each preset builds what its tests need: win32 also builds, in sub-builds
# below build/win32/tests/pe32, the 32-bit and native Linux programs and
# libraries that run its DLL under qemu-i386, so the order does not matter.
for preset in native sanitize fuzz win32 i386 win64 deb; do
    echo "=== $preset ==="
    cmake --workflow --preset "$preset" --fresh
done
