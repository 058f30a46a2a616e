#!/usr/bin/env bash
# Runs the main operations over the example contour lines and writes their
# pictures.
#
#   examples/demo.sh path/to/glyphline OUTDIR
set -euo pipefail
tool=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

# One contour line, picked from the set: the fifth line of the WKT file.
line=$(grep -v '^#' "$here/contours.wkt" | sed -n 5p)

echo "smooth: Bezier curve of every contour line, 40 steps"
"$tool" smooth -s 40 --stats "$here/contours.wkt" -o "$out/smoothed.wkt" --svg "$out/smooth-all.svg" 2> "$out/smooth-stats.txt"
"$tool" smooth -s 40 "$line" -o "$out/smoothed-one.wkt" --svg "$out/smooth.svg"

echo "smooth: the GeoPackage's contour lines (UTM 32N, with level, index and name) into a GeoPackage"
"$tool" smooth -s 40 "$here/contours.gpkg" -o "$out/smoothed.gpkg"

echo "space: label points every 60 m along the lines (GeoPackage in, Shapefile and GeoJSON out)"
"$tool" space -d 60 "$here/contours.gpkg" -o "$out/labels.shp" --svg "$out/space-all.svg"
"$tool" space -d 60 "$here/contours.gpkg" -o "$out/labels.geojson"
"$tool" space -d 40 "$line" -o "$out/space.wkt" --svg "$out/space.svg"

echo "vspace: points every 40 m, closer where the line bends"
"$tool" vspace -d 40 --factor 1 --side 1 "$line" -o "$out/vspace.wkt" --svg "$out/vspace.svg"

echo "chain: loose marching-squares segments put in order"
"$tool" chain "$here/segments.wkt" -o "$out/chain.geojson" --svg "$out/chain.svg"

echo "intersect: where the road crosses the river"
"$tool" intersect "$here/crossing.wkt" --svg "$out/intersect.svg"

echo "course and destination: Paris to New York"
echo "  initial course: $("$tool" course -p 8 2.35 48.86 -74.01 40.71) degrees"
echo "  50 degrees of arc on that course: $("$tool" destination -p 8 2.35 48.86 50 291.79)"

# The contours and their curves drawn by QGIS's own map renderer (headless),
# where QGIS's Python bindings are installed.
if /usr/bin/python3 -c "import qgis.core" 2>/dev/null; then
    echo "QGIS: the contours and their smoothed lines rendered to a PNG"
    QT_QPA_PLATFORM=offscreen /usr/bin/python3 "$here/../qgis/render.py" "$here/contours.gpkg" "$out/smoothed.gpkg" \
        "$out/smooth-qgis.png"
fi

echo
echo "GIS files (open in any GIS): $out/smoothed.gpkg $out/labels.shp $out/labels.geojson $out/chain.geojson"
echo "pictures (open in any browser):"
for f in "$out"/*.svg "$out"/*.png; do if [ -e "$f" ]; then echo "  $f"; fi; done
