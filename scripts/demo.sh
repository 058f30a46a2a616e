#!/usr/bin/env bash
# The main job: builds the Linux library with its command-line tool and the
# Windows DLL, loads the Linux library by file name from a small C program,
# and runs the tool's demo over the example contour lines, writing pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

cmake --preset native >/dev/null
cmake --build --preset native --target glyphline glyphline_tool load_by_name
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target glyphline

echo
echo "Linux library : build/native/libglyphline.so"
echo "Windows DLL   : build/win32/glyphline.dll"
echo "Tool          : build/native/tools/glyphline"
echo
build/native/load_by_name "$PWD/build/native/libglyphline.so"
echo
examples/demo.sh build/native/tools/glyphline "$PWD/build/demo"
