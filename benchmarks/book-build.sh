#!/usr/bin/env bash
# Times tessaly-build against the pipelines a skilled user would script for the same book:
# every picture to PNG on both cores (ImageMagick, or vips as a second variant), 40 x 50
# Hermite thumbnails, zip with the assets stored, alignment and apksigner (v1, v2, v3).
# tessaly-build runs as it is, with --keep-jpeg and with --max-side 2560; the references stay
# the PNG pipelines. Each photo set also runs as a mixed book (20 photos, two PNG drawings, a GIF).
# Usage: benchmarks/book-build.sh [N ...]   (default: 20 100)
#   RUNS=3 repeats each build (medians are shown); BUILD_DIR=out is the binary dir used;
#   PHOTO_SETS="detailed noise-rich" chooses the photo sets.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
install_missing_packages imagemagick libvips-tools zip time bc
build=${BUILD_DIR:-out}
configure_and_build "$build" >/dev/null

runs=${RUNS:-3}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(20 100)
work=$build/bench
mkdir -p "$work"
store="$work/bench.key"
make_bench_key_store "$build" "$store"

# Two photo sets, each one pool as large as the largest book; a book links the first N.
#   detailed:   fractal colour fields, fine texture and shapes (compresses fairly well);
#   noise-rich: smoother fields under Gaussian noise, about 2 MB per 6 megapixels at quality 90,
#               which compresses like a phone's photo (sensor noise, fine texture).
make_photos() { # $1 set, $2 count
    local set=$1 n=$2
    mkdir -p "$work/photos-$set"
    seq 1 "$n" | SET=$set xargs -P "$(nproc)" -I{} sh -c '
        f="$0/photo-$(printf %03d {}).jpg"
        [ -f "$f" ] && exit 0
        if [ "$SET" = detailed ]; then
            convert -size 3000x2000 -seed {} plasma:fractal -blur 0x1 \
                -attenuate 0.35 +noise Gaussian -fill "rgba(255,255,255,0.3)" \
                -draw "circle $(( {} * 97 % 3000 )),$(( {} * 53 % 2000 )) $(( {} * 97 % 3000 + 300 )),$(( {} * 53 % 2000 ))" \
                -quality 90 "$f"
        else
            convert -size 3000x2000 -seed {} plasma:fractal -blur 0x3 -attenuate 0.3 +noise Gaussian -quality 90 "$f"
        fi' "$work/photos-$set"
}

book() { # $1 name, $2 photo set, $3 photos; the mixed book adds drawings
    local folder="$work/book-$1"
    rm -rf "$folder" && mkdir -p "$folder"
    ls "$work/photos-$2"/*.jpg | head -n "$3" | xargs -I{} ln -s "$PWD/{}" "$folder/"
    if [[ $1 == mixed* ]]; then
        [ -f "$work/drawing-1.png" ] || convert -size 1600x1200 gradient:navy-gold -fill white -draw "circle 800,600 800,200" "$work/drawing-1.png"
        [ -f "$work/drawing-2.png" ] || convert -size 1200x1600 xc:white -fill tomato -draw "rectangle 100,100 1100,700" "$work/drawing-2.png"
        [ -f "$work/animation.gif" ] || convert -size 800x600 plasma:fractal -colors 128 "$work/animation.gif"
        ln -s "$PWD/$work"/drawing-*.png "$PWD/$work/animation.gif" "$folder/"
    fi
    echo "$folder"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { echo "scale=4; $1 / $2" | bc; }

# Seconds of one run of a command or one of the functions below; its output goes to $work/log.
timed() {
    /usr/bin/time -f '%e' -o "$work/time" bash -c '"$@"' timed "$@" >"$work/log" 2>&1
    cat "$work/time"
}

# The largest resident memory (KiB) of a command and all its child processes together.
peak_memory() {
    "$@" >/dev/null 2>&1 &
    local root=$! peak=0 rss
    while kill -0 "$root" 2>/dev/null; do
        rss=$(ps -eo pid=,ppid=,rss= | awk -v root="$root" '{parent[$1] = $2; size[$1] = $3}
            END {for (p in parent) {for (q = p; q && q != root; q = parent[q]); if (q == root) sum += size[p]} print sum + 0}')
        [ "$rss" -gt "$peak" ] && peak=$rss
        sleep 0.05
    done
    wait "$root" || true
    echo "$peak"
}

tessaly() { # $1 pictures, $2 APK, options...
    local pictures=$1 apk=$2
    shift 2
    "$build"/bin/tessaly-build -v --name Bench --thumbnails --keystore "$store" --alias bench "$@" -o "$apk" "$pictures"
}

# The template part of the book, without pictures, for the reference pipelines to add to.
make_base() {
    cp "$work/tessaly.apk" "$work/base.apk"
    zip -q -d "$work/base.apk" 'assets/images*' 'assets/thumbnail*' 'META-INF/*' >/dev/null
}

reference() { # $1 folder of pictures, $2 converter: magick or vips
    local pictures=$1 converter=$2 stage="$work/stage-$2"
    rm -rf "$stage" && mkdir -p "$stage/assets"
    ls "$pictures"/* | awk -v s="$stage" '{printf "%s %d %s\n", $0, NR-1, s}' > "$stage/list"
    if [ "$converter" = magick ]; then
        xargs -P "$(nproc)" -L1 sh -c 'convert "$0" "$2/assets/images$1.png"' < "$stage/list"
    else
        xargs -P "$(nproc)" -L1 sh -c 'vips copy "$0" "$2/assets/images$1.png"' < "$stage/list"
    fi
    xargs -P "$(nproc)" -L1 sh -c 'convert "$0[0]" -filter Hermite -resize "40x50!" "$2/assets/thumbnail$1.png"' < "$stage/list"
    cp "$work/base.apk" "$stage/book.apk"
    (cd "$stage" && zip -q -0 -r book.apk assets)
    zipalign -f 4 "$stage/book.apk" "$stage/aligned.apk"
    apksigner sign --ks "$store" --ks-pass env:TESSALY_STORE_PASSWORD --ks-key-alias bench \
        --v1-signing-enabled true --v2-signing-enabled true --v3-signing-enabled true \
        --out "$work/$converter.apk" "$stage/aligned.apk"
}

# Seconds between two progress lines of a verbose build's log ("[  1.23 s] text").
stage() { # $1 log, $2 first line's start, $3 last line's start (empty: from the program's start)
    awk -v from="$2" -v to="$3" -F'[][]' '
        { sub(/^ +/, "", $2); split($2, t, " ") }
        from != "" && index($3, " " from) == 1 && start == "" { start = t[1] }
        index($3, " " to) == 1 { end = t[1] }
        END { if (from == "") start = 0; printf "%.2f\n", end - start }' "$1"
}

export -f tessaly reference
export build work store

declare -A modes=([default]="" [keep-jpeg]="--keep-jpeg" [max-side-2560]="--max-side 2560")
mode_order=(default keep-jpeg max-side-2560)

report() { # $1 book name, $2 folder, modes...
    local name=$1 pictures=$2
    shift 2
    local sources mode
    sources=$(du -L -cb "$pictures"/* | tail -1 | cut -f1)
    tessaly "$pictures" "$work/tessaly.apk" >/dev/null 2>&1 && make_base
    declare -A times=() sizes=()
    for converter in magick vips; do
        local samples=()
        for _ in $(seq 1 "$runs"); do samples+=("$(timed reference "$pictures" "$converter")"); done
        times[$converter]=$(printf '%s\n' "${samples[@]}" | median)
        sizes[$converter]=$(stat -c %s "$work/$converter.apk")
    done
    echo "$name: $(ls "$pictures" | wc -l) pictures, $(echo "scale=1; $sources / 1048576" | bc) MB of sources;" \
         "medians of $runs runs on $(nproc) cores"
    printf '  %-34s %7.2f s   APK %7.1f MB\n' "ImageMagick pipeline" "${times[magick]}" "$(echo "${sizes[magick]} / 1048576" | bc -l)" \
        "vips pipeline" "${times[vips]}" "$(echo "${sizes[vips]} / 1048576" | bc -l)"
    for mode in "$@"; do
        local samples=() prepare=() pictures_s=() packing=() signing=() apk="$work/tessaly-$mode.apk"
        for _ in $(seq 1 "$runs"); do
            # shellcheck disable=SC2086
            samples+=("$(timed tessaly "$pictures" "$apk" ${modes[$mode]})")
            prepare+=("$(stage "$work/log" "" "Adding the pictures")")
            pictures_s+=("$(stage "$work/log" "Adding the pictures" "The pictures have been added")")
            packing+=("$(stage "$work/log" "Packing the app" "The app is packed")")
            signing+=("$(stage "$work/log" "Signing and aligning" "The app is signed and aligned")")
        done
        local t size peak
        t=$(printf '%s\n' "${samples[@]}" | median)
        size=$(stat -c %s "$apk")
        # shellcheck disable=SC2086
        peak=$(peak_memory tessaly "$pictures" "$apk" ${modes[$mode]})
        printf '  %-34s %7.2f s   APK %7.1f MB   vs vips %.3f, vs ImageMagick %.3f; APK vs ImageMagick %.3f, vs sources %.2f; peak %d MiB\n' \
            "tessaly-build ${modes[$mode]}" "$t" "$(echo "$size / 1048576" | bc -l)" "$(ratio "$t" "${times[vips]}")" \
            "$(ratio "$t" "${times[magick]}")" "$(ratio "$size" "${sizes[magick]}")" "$(ratio "$size" "$sources")" $((peak / 1024))
        printf '  %-34s preparing %s s, pictures %s s, packing %s s, signing and alignment %s s\n' "  stages:" \
            "$(printf '%s\n' "${prepare[@]}" | median)" "$(printf '%s\n' "${pictures_s[@]}" | median)" \
            "$(printf '%s\n' "${packing[@]}" | median)" "$(printf '%s\n' "${signing[@]}" | median)"
    done
}

largest=$(printf '%s\n' "${counts[@]}" 20 | sort -n | tail -1)
for set in ${PHOTO_SETS:-detailed noise-rich}; do
    make_photos "$set" "$largest"
    for n in "${counts[@]}"; do
        report "N = $n $set photos of 3000 x 2000" "$(book "$set-$n" "$set" "$n")" "${mode_order[@]}"
    done
    report "Mixed: 20 $set photos, two PNG drawings and a GIF" "$(book "mixed-$set" "$set" 20)" default keep-jpeg
done

# The same pictures as an app bundle (built as the APK, then converted and signed again) against the APK.
make_photos detailed 20
bundle_book=$(book "detailed-20" detailed 20)
apk_s=$(for _ in $(seq 1 "$runs"); do timed tessaly "$bundle_book" "$work/bundle-ref.apk" --keep-jpeg; done | median)
aab_s=$(for _ in $(seq 1 "$runs"); do timed tessaly "$bundle_book" "$work/bundle.aab" --keep-jpeg --bundle; done | median)
printf 'App bundle, 20 photos, --keep-jpeg: APK %.2f s, --bundle %.2f s (%.3f of the APK), bundle %.1f MB\n' \
    "$apk_s" "$aab_s" "$(ratio "$aab_s" "$apk_s")" "$(echo "$(stat -c %s "$work/bundle.aab") / 1048576" | bc -l)"
