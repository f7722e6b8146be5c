#!/usr/bin/env bash
# Time and peak memory of tessaly-build over a book of large photos: generated 100-megapixel
# photo-like JPEGs (12000 x 8334: smooth colour fields with fine grain, every second one tagged
# as taken with the camera turned), built with thumbnails. The build must stay under 1.5 GiB of
# resident memory.
# Usage: benchmarks/big-photos.sh [COUNT]   (default: 8); BUILD_DIR=out-x picks the binary dir.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
install_missing_packages libvips-tools time bc
build=${BUILD_DIR:-out}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tessaly-build runtime_files java_tools zipalign >/dev/null

count=${1:-8}
width=12000
height=8334
bound_mib=1536
work=$build/bench-big
pictures=$work/pictures-$count
mkdir -p "$pictures"
store="$work/bench.key"
make_bench_key_store "$build" "$store"

# An EXIF segment whose orientation tag says "turn 90 degrees clockwise to show".
turned_exif() {
    printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
}

# Three Perlin colour fields plus Gaussian grain, saved as a camera would (quality 90).
make_photo() { # $1 file, $2 seed, $3 turned: yes or no
    local file=$1 seed=$2 tmp="$work/tmp"
    [ -f "$file" ] && return
    rm -rf "$tmp" && mkdir -p "$tmp"
    vips perlin "$tmp/r.v" $width $height --cell-size 2400 --uchar --seed $((seed * 3))
    vips perlin "$tmp/g.v" $width $height --cell-size 1500 --uchar --seed $((seed * 3 + 1))
    vips perlin "$tmp/b.v" $width $height --cell-size 3100 --uchar --seed $((seed * 3 + 2))
    vips bandjoin "$tmp/r.v $tmp/g.v $tmp/b.v" "$tmp/rgb.v"
    vips gaussnoise "$tmp/grain.v" $width $height --sigma 8 --mean 0
    vips add "$tmp/rgb.v" "$tmp/grain.v" "$tmp/sum.v"
    vips cast "$tmp/sum.v" "$tmp/photo.jpg[Q=90,strip]" uchar
    if [ "$3" = yes ]; then
        { head -c 2 "$tmp/photo.jpg"; turned_exif; tail -c +3 "$tmp/photo.jpg"; } > "$file"
    else
        mv "$tmp/photo.jpg" "$file"
    fi
    rm -rf "$tmp"
}

for i in $(seq 1 "$count"); do
    make_photo "$pictures/photo-$(printf %02d "$i").jpg" "$i" "$([ $((i % 2)) -eq 0 ] && echo yes || echo no)"
done

rm -f "$work/big.apk"
/usr/bin/time -f '%e %M' -o "$work/time" "$build/bin/tessaly-build" -q --name Big --thumbnails \
    --keystore "$store" --alias bench -o "$work/big.apk" "$pictures"
read -r seconds peak_kib < "$work/time"
peak_mib=$(echo "$peak_kib / 1024" | bc -l)
printf '%d photos of %d x %d on %d cores, with thumbnails: %.1f s, peak memory %.0f MiB, APK %.0f MB\n' \
    "$count" $width $height "$(nproc)" "$seconds" "$peak_mib" "$(echo "$(stat -c %s "$work/big.apk") / 1000000" | bc -l)"
if [ "$peak_kib" -lt $((bound_mib * 1024)) ]; then
    echo "  within the bound of $bound_mib MiB"
else
    echo "  OVER the bound of $bound_mib MiB"
    exit 1
fi
