#!/usr/bin/env bash
# The preview with a 50-megapixel photo (a generated 8660 x 5774 JPEG), offscreen: the time until
# it is shown and fitted, and the longest the event loop stood still meanwhile (the window must
# not freeze: the decode runs off the user-interface thread).
# Usage: benchmarks/preview-50mp.sh; BUILD_DIR=out-x picks the binary dir.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-out}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tessaly-strip-bench >/dev/null

folder=$build/bench-strip/photo-50mp
bench=$build/benchmarks/tessaly-strip-bench
"$bench" make "$folder" 1 8660 5774
"$bench" preview "$folder/photo-000.jpg"
