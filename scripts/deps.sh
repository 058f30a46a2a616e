#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, if any is missing.
# With --bench-js also the JavaScript benchmark's development dependencies
# (turf.js), from bench/js/package-lock.json.
set -euo pipefail

if [ "${1:-}" = "--bench-js" ]; then
    "$0"
    cd "$(dirname "$0")/../bench/js"
    exec npm ci --no-audit --no-fund
fi

packages=(
    cmake make g++ pkg-config
    libgtest-dev libbenchmark-dev
    libboost-dev nlohmann-json3-dev libcli11-dev    # the command-line tool and its tests
    libgdal-dev gdal-bin                            # the tool's input and output (GDAL/OGR); ogr2ogr for bench/
    libgeos++-dev libgeographiclib-dev              # benchmark peers; GeographicLib also for the tool on longitude and latitude
    g++-mingw-w64-i686 binutils-mingw-w64-i686      # win32: the DLL
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64  # win64: DLL and Windows host
    wine64                                          # runs the 64-bit Windows host
    wine32:i386                                     # runs the 32-bit DLL in 32-bit Windows programs
    g++-multilib qemu-user                          # i386: 32-bit stdcall host
    clang libclang-rt-14-dev                        # fuzz: libFuzzer and sanitizers
    python3 python3-dev pybind11-dev python3-numpy  # the Python package, for /usr/bin/python3
    python3-pyproj python3-setuptools python3-venv  # its CRS handling; pip install . offline
    python3-pytest python3-shapely python3-geopandas python3-fiona  # its tests
    python3-dask python3-distributed                # its partitioned run and example
    qgis python3-qgis qgis-providers python3-gdal   # the QGIS plugin and its tests
    dpkg-dev lintian                                # the Debian packages: dpkg-shlibdeps, checks
    emscripten nodejs chromium                      # wasm: the npm package, its Node tests, the demo page
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# wine32 is a package of the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
