#!/usr/bin/env bash
# The main job: builds the Linux library with its command-line tool and the
# Windows DLL, loads the Linux library by file name from a small C program,
# and runs the tool's demo over the example contour lines, writing pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

cmake --preset native -DGLYPHLINE_BUILD_TESTS=OFF >/dev/null
cmake --build --preset native
cmake --preset win32 -DGLYPHLINE_BUILD_TESTS=OFF >/dev/null
cmake --build --preset win32

echo
echo "Linux library : build/native/libglyphline.so"
echo "Windows DLL   : build/win32/glyphline.dll"
echo "Tool          : build/native/tools/glyphline"
echo
build/native/load_by_name "$PWD/build/native/libglyphline.so"
echo
examples/demo.sh build/native/tools/glyphline "$PWD/build/demo"
