#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a
# while on its seeds in tests/fuzz/<name>/.
#
#   tests/fuzz/run.sh TARGET|all SECONDS
#
# TARGET is one of the names below. The build and what the runs learn go to out/fuzz/ (or
# $TESSALY_FUZZ_DIR): the grown corpus in corpus/<name>/, a crashing input in crashes/<name>/.
# Exits non-zero when any target crashed; run the target on that file to see the report again.
set -euo pipefail
cd "$(dirname "$0")/../.."

TARGETS=(project_file settings language compiled_manifest zip_layout jpeg_layout archive_unpack)
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 TARGET|all SECONDS   (TARGET: ${TARGETS[*]})" >&2
    exit 2
fi
if [ "$1" = all ]; then
    selected=("${TARGETS[@]}")
elif [[ " ${TARGETS[*]} " == *" $1 "* ]]; then
    selected=("$1")
else
    echo "unknown fuzz target '$1'; choose one of: ${TARGETS[*]} or all" >&2
    exit 2
fi
seconds=$2
dir=${TESSALY_FUZZ_DIR:-out/fuzz}

# A configuration of its own: the whole build instrumented, built by clang rather than GCC.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DTESSALY_FUZZ=ON -DTESSALY_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target "${selected[@]/%/_fuzzer}"

failed=()
for name in "${selected[@]}"; do
    corpus="$dir/corpus/$name"
    crashes="$dir/crashes/$name"
    mkdir -p "$corpus" "$crashes"
    echo "== $name: ${seconds}s"
    dict=()
    [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
    # Leak checks stay on: a reader that leaks on damaged input is a finding too.
    if ! "$dir/tests/fuzz/${name}_fuzzer" "$corpus" "tests/fuzz/$name" -max_total_time="$seconds" \
            -timeout=20 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$crashes/" -print_final_stats=1 "${dict[@]}" \
            >"$dir/$name.log" 2>&1; then
        tail -n 40 "$dir/$name.log"
        failed+=("$name")
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$dir/$name.log" | tr '\n' ' '
        echo
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that crashed: ${failed[*]} (inputs in $dir/crashes/)" >&2
    exit 1
fi
