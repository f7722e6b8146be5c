#!/usr/bin/env bash
# Times tessaly-build against the pipelines a skilled user would script for the same book:
# JPEG to PNG on both cores (ImageMagick, or vips as a second variant), 40 x 50 Hermite
# thumbnails, zip with the assets stored, alignment and apksigner (v1, v2, v3).
# Usage: benchmarks/book-build.sh [N ...]   (default: 20 100); RUNS=3 repeats each pipeline.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
install_missing_packages imagemagick libvips-tools zip time bc
configure_and_build out >/dev/null

runs=${RUNS:-3}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(20 100)
work=out/bench
mkdir -p "$work"
export TESSALY_STORE_PASSWORD=bench-password
store="$work/bench.key"
[ -f "$store" ] || out/bin/jre/bin/keytool -genkeypair -keystore "$store" -storetype PKCS12 -alias bench \
    -keyalg RSA -keysize 2048 -validity 9125 -dname "CN=Bench" \
    -storepass:env TESSALY_STORE_PASSWORD -keypass:env TESSALY_STORE_PASSWORD >/dev/null 2>&1

# Photo-like pictures with real detail: fractal colour fields, fine noise and shapes.
make_pictures() {
    local folder=$1 n=$2
    mkdir -p "$folder"
    seq 1 "$n" | xargs -P "$(nproc)" -I{} sh -c '
        f="$0/photo-$(printf %03d {}).jpg"
        [ -f "$f" ] || convert -size 3000x2000 -seed {} plasma:fractal -blur 0x1 \
            -attenuate 0.35 +noise Gaussian -fill "rgba(255,255,255,0.3)" \
            -draw "circle $(( {} * 97 % 3000 )),$(( {} * 53 % 2000 )) $(( {} * 97 % 3000 + 300 )),$(( {} * 53 % 2000 ))" \
            -quality 90 "$f"' "$folder"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Seconds of one timed command; its peak memory (KiB) goes to $work/peak.
timed() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
    awk '{print $1}' "$work/time"
    awk '{print $2}' "$work/time" > "$work/peak"
}

tessaly() {
    out/bin/tessaly-build -q --name Bench --thumbnails --keystore "$store" --alias bench -o "$work/tessaly.apk" "$1"
}

# The template part of the book, without pictures, for the reference pipelines to add to.
make_base() {
    cp "$work/tessaly.apk" "$work/base.apk"
    zip -q -d "$work/base.apk" 'assets/images*' 'assets/thumbnail*' 'META-INF/*' >/dev/null
}

reference() { # $1 folder of pictures, $2 converter: magick or vips
    local pictures=$1 converter=$2 stage="$work/stage-$2"
    rm -rf "$stage" && mkdir -p "$stage/assets"
    ls "$pictures"/*.jpg | awk '{printf "%s\t%d\n", $0, NR-1}' > "$stage/list"
    if [ "$converter" = magick ]; then
        xargs -P "$(nproc)" -L1 sh -c 'convert "$0" "$2/assets/images$1.png"' < <(awk -v s="$stage" -F'\t' '{print $1, $2, s}' "$stage/list")
    else
        xargs -P "$(nproc)" -L1 sh -c 'vips copy "$0" "$2/assets/images$1.png"' < <(awk -v s="$stage" -F'\t' '{print $1, $2, s}' "$stage/list")
    fi
    xargs -P "$(nproc)" -L1 sh -c 'convert "$0" -filter Hermite -resize "40x50!" "$2/assets/thumbnail$1.png"' \
        < <(awk -v s="$stage" -F'\t' '{print $1, $2, s}' "$stage/list")
    cp "$work/base.apk" "$stage/book.apk"
    (cd "$stage" && zip -q -0 -r book.apk assets)
    zipalign -f 4 "$stage/book.apk" "$stage/aligned.apk"
    apksigner sign --ks "$store" --ks-pass env:TESSALY_STORE_PASSWORD --ks-key-alias bench \
        --v1-signing-enabled true --v2-signing-enabled true --v3-signing-enabled true \
        --out "$work/$converter.apk" "$stage/aligned.apk"
}

for n in "${counts[@]}"; do
    pictures="$work/pictures-$n"
    make_pictures "$pictures" "$n"
    tessaly "$pictures" && make_base
    declare -A times=()
    peak=0
    for pipeline in tessaly magick vips; do
        samples=()
        for _ in $(seq 1 "$runs"); do
            case $pipeline in
                tessaly) samples+=("$(timed bash -c "$(declare -f tessaly); work=$work store=$store; tessaly $pictures")")
                         peak=$(( $(cat "$work/peak") > peak ? $(cat "$work/peak") : peak )) ;;
                *) samples+=("$(timed bash -c "$(declare -f reference); work=$work store=$store; reference $pictures $pipeline")") ;;
            esac
        done
        times[$pipeline]=$(printf '%s\n' "${samples[@]}" | median)
    done
    size() { stat -c %s "$work/$1.apk"; }
    echo "N = $n pictures of 3000 x 2000, median of $runs runs:"
    printf '  %-22s %8.2f s   APK %6.1f MB\n' tessaly-build "${times[tessaly]}" "$(echo "$(size tessaly) / 1048576" | bc -l)" \
        "ImageMagick pipeline" "${times[magick]}" "$(echo "$(size magick) / 1048576" | bc -l)" \
        "vips pipeline" "${times[vips]}" "$(echo "$(size vips) / 1048576" | bc -l)"
    printf '  ratio against vips %.2f, against ImageMagick %.2f; APK size against ImageMagick %.3f\n' \
        "$(echo "${times[tessaly]} / ${times[vips]}" | bc -l)" "$(echo "${times[tessaly]} / ${times[magick]}" | bc -l)" \
        "$(echo "$(size tessaly) / $(size magick)" | bc -l)"
    printf '  tessaly-build peak memory %.0f MiB\n' "$(echo "$peak / 1024" | bc -l)"
done
