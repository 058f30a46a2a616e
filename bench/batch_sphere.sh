#!/bin/sh
# A million great-circle courses and destinations through one run of the tool
# each, from CSV files of seeded random cases. Prints the seconds each took.
#   bench/batch_sphere.sh [path/to/glyphline] [cases]
set -eu
tool=${1:-build/native/tools/glyphline}
n=${2:-1000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
awk -v n="$n" 'BEGIN { srand(16); print "lon1,lat1,lon2,lat2";
    for (i = 0; i < n; i++) printf "%.6f,%.6f,%.6f,%.6f\n", 360*rand()-180, 180*rand()-90, 360*rand()-180, 180*rand()-90 }' \
    > "$dir/course.csv"
awk -v n="$n" 'BEGIN { srand(17); print "lon,lat,distance,course";
    for (i = 0; i < n; i++) printf "%.6f,%.6f,%.6f,%.6f\n", 360*rand()-180, 180*rand()-90, 180*rand(), 360*rand() }' \
    > "$dir/destination.csv"
for cmd in course destination; do
    start=$(date +%s.%N)
    "$tool" "$cmd" -i "$dir/$cmd.csv" > "$dir/$cmd.out"
    end=$(date +%s.%N)
    rows=$(($(wc -l < "$dir/$cmd.out") - 1))
    awk -v c="$cmd" -v r="$rows" -v s="$start" -v e="$end" 'BEGIN { printf "%s: %d cases in %.2f s\n", c, r, e - s }'
done
