#!/usr/bin/env bash
# How soon a cancelled build ends: tessaly-build over 30 generated photos (3000 x 2000 unless
# SIZE=WxH says otherwise), with thumbnails, stopped with Ctrl+C (SIGINT) at three moments: as
# the pictures start, among them (picture 15 of 30) and while signing. Prints the median time
# from the signal to the program's end for each moment and checks it against the goal of 2 s;
# a build that leaves anything beside its destination, or ends other than cancelled, fails.
# Usage: benchmarks/cancel.sh [RUNS]   (default: 5); BUILD_DIR=out-x picks the binary dir.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
install_missing_packages imagemagick bc
build=${BUILD_DIR:-out}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tessaly-build runtime_files java_tools zipalign >/dev/null

runs=${1:-5}
size=${SIZE:-3000x2000}
count=30
goal_ms=2000
work=$build/bench-cancel
photos=$work/photos-$size
mkdir -p "$photos"
store="$work/bench.key"
make_bench_key_store "$build" "$store"

# Photo-like pictures: fractal colour fields with grain, saved as a camera would.
seq 1 "$count" | xargs -P "$(nproc)" -I{} sh -c '
    f="$0/photo-$(printf %02d {}).jpg"
    [ -f "$f" ] || convert -size "$1" -seed {} plasma:fractal -attenuate 0.35 +noise Gaussian -quality 90 "$f"' \
    "$photos" "$size"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Milliseconds from SIGINT to the end of a build stopped when its verbose log shows `$1`.
cancel_at() {
    local moment=$1 destination="$work/out" log="$work/log"
    rm -rf "$destination" "$log" && mkdir -p "$destination"
    "$build"/bin/tessaly-build -v --name Bench --thumbnails --keystore "$store" --alias bench \
        -o "$destination/bench.apk" "$photos" 2>"$log" >/dev/null &
    local pid=$!
    until grep -qsF "$moment" "$log"; do
        kill -0 "$pid" 2>/dev/null || { echo "the build ended before \"$moment\"" >&2; cat "$log" >&2; exit 1; }
        sleep 0.01
    done
    local start end status=0
    start=$(date +%s%N)
    kill -INT "$pid"
    wait "$pid" || status=$?
    end=$(date +%s%N)
    if [ "$status" -ne 130 ] || [ -n "$(ls -A "$destination")" ]; then
        echo "a build cancelled at \"$moment\" ended with $status and left: $(ls -A "$destination")" >&2
        cat "$log" >&2
        exit 1
    fi
    echo $(((end - start) / 1000000))
}

echo "$count photos of $size on $(nproc) cores, with thumbnails; medians of $runs runs:"
over=0
for moment in "Adding the pictures" "picture 15 of $count" "Signing and aligning"; do
    samples=()
    for _ in $(seq 1 "$runs"); do samples+=("$(cancel_at "$moment")"); done
    ms=$(printf '%s\n' "${samples[@]}" | median)
    verdict="within the goal of $goal_ms ms"
    [ "$ms" -le "$goal_ms" ] || { verdict="OVER the goal of $goal_ms ms"; over=1; }
    printf '  cancelled at %-24s ended after %5d ms (runs: %s)  %s\n' "\"$moment\"" "$ms" "${samples[*]}" "$verdict"
done
exit "$over"
