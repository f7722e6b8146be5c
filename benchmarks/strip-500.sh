#!/usr/bin/env bash
# Resident memory and time of the picture strip while 500 photos of 6 megapixels (generated
# 3000 x 2000 JPEGs, quality 90) are added and their thumbnails decoded, offscreen. The strip
# must stay under 400 MiB.
# Usage: benchmarks/strip-500.sh [COUNT]   (default: 500); BUILD_DIR=out-x picks the binary dir.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-out}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tessaly-strip-bench >/dev/null

count=${1:-500}
bound_mib=400
pictures=$build/bench-strip/photos-$count
bench=$build/benchmarks/tessaly-strip-bench

"$bench" make "$pictures" "$count"
echo "$count photos of 3000 x 2000 on $(nproc) cores ($(du -sh "$pictures" | cut -f1) of JPEG):"
"$bench" run "$pictures" | tee "$build/bench-strip/result.txt"
peak=$(sed -n 's/.*peak \([0-9]*\) MiB.*/\1/p' "$build/bench-strip/result.txt")
if [ "$peak" -lt "$bound_mib" ]; then
    echo "  within the bound of $bound_mib MiB"
else
    echo "  OVER the bound of $bound_mib MiB"
    exit 1
fi
