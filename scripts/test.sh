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
# Each preset's time (building and testing) is printed after it, and all of
# them again at the end.
times=()
for preset in native sanitize fuzz win32 i386 win64 wasm deb; do
    echo "=== $preset ==="
    start=$SECONDS
    rc=0
    cmake --workflow --preset "$preset" --fresh || rc=$?
    took=$((SECONDS - start))
    times+=("$(printf '%-9s %3d min %02d s' "$preset" $((took / 60)) $((took % 60)))")
    echo "=== $preset: ${times[-1]#"$preset"}$([ $rc -eq 0 ] || echo ", FAILED")"
    [ $rc -eq 0 ] || break
done
echo "=== times (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%s\n' "${times[@]}"
exit $rc
