#!/usr/bin/env bash
# Peak memory of the tool on a large GeoJSON FeatureCollection, beside
# ogr2ogr converting the same file. The input (about 100 MB of contour-like
# lines with attributes) is generated here, in a temporary directory, and
# removed afterwards.
#
#   bench/stream_memory.sh [path/to/glyphline] [size in MB, default 100]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/native/tools/glyphline}
mb=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/big.geojson" "$mb" <<'PY'
import math, random, sys
path, mb = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
target = mb * 1000 * 1000
with open(path, "w") as f:
    f.write('{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::25832"}},"features":[\n')
    n, size = 0, 0
    while size < target:
        # A wandering line of 40 to 120 vertices, metres in UTM 32N.
        x, y = 432000 + rng.uniform(0, 50000), 5512000 + rng.uniform(0, 50000)
        heading = rng.uniform(0, 2 * math.pi)
        pts = []
        for _ in range(rng.randint(40, 120)):
            heading += rng.gauss(0, 0.3)
            x += 20 * math.cos(heading)
            y += 20 * math.sin(heading)
            pts.append("[%.2f,%.2f]" % (x, y))
        level = 20 * rng.randint(10, 60)
        s = ('%s{"type":"Feature","properties":{"id":%d,"level":%d,"name":"contour %d"},'
             '"geometry":{"type":"LineString","coordinates":[%s]}}' % ("," if n else "", n, level, n, ",".join(pts)))
        f.write(s + "\n")
        n += 1
        size += len(s) + 1
    f.write("]}\n")
PY
printf 'input: %s MB GeoJSON FeatureCollection\n\n' "$(( $(stat -c %s "$work/big.geojson") / 1000000 ))"
printf '%-52s %10s %8s\n' "command" "peak RSS" "seconds"

measure() {
    local label=$1
    shift
    /usr/bin/time -f '%M %e' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
    read -r kb secs <"$work/time"
    printf '%-52s %7d MB %8s\n' "$label" $((kb / 1024)) "$secs"
    rm -rf "$work"/out*
}

# What each program takes before it reads any data: GDAL and the libraries it
# loads. Everything above this is the data's share.
printf '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"id":1},"geometry":{"type":"LineString","coordinates":[[0,0],[1,1]]}}]}\n' >"$work/tiny.geojson"
measure "ogr2ogr out.geojson tiny.geojson (one feature)" ogr2ogr -f GeoJSON "$work/out.geojson" "$work/tiny.geojson"
measure "glyphline space -d 50 tiny.geojson -o out.geojson" "$tool" space -d 50 "$work/tiny.geojson" -o "$work/out.geojson"
echo
measure "ogr2ogr out.geojson big.geojson" ogr2ogr -f GeoJSON "$work/out.geojson" "$work/big.geojson"
measure "glyphline convert big.geojson -o out.geojson" "$tool" convert "$work/big.geojson" -o "$work/out.geojson"
measure "glyphline space -d 50 big.geojson -o out.geojson" "$tool" space -d 50 "$work/big.geojson" -o "$work/out.geojson"
measure "glyphline space -d 50 big.geojson -o out.gpkg" "$tool" space -d 50 "$work/big.geojson" -o "$work/out.gpkg"
measure "glyphline space -d 50 big.geojson (WKT to stdout)" "$tool" space -d 50 "$work/big.geojson"
