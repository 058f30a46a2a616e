#!/usr/bin/env bash
# Builds every configuration from scratch and runs all of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

for preset in native sanitize fuzz win32 i386 win64; do
    echo "=== $preset ==="
    cmake --workflow --preset "$preset" --fresh
done
