#!/usr/bin/env bash
# Time of the command-line builder on a project file of N pictures (default 100000), none of
# which exist: it reads the file, looks for every picture and lists the missing ones, so the
# time is an upper bound for reading the project, which must grow in step with N.
# Usage: benchmarks/project-read.sh [N]; BUILD_DIR=out-x picks the binary dir.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=${BUILD_DIR:-out}
configure_and_build "$build" >/dev/null

count=${1:-100000}
work=$build/bench-project
mkdir -p "$work/home"
project=$work/project-$count.xml
python3 - "$count" "$project" <<'PY'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
images = ''.join('<image imageSource="pics/p%06d.png"/>' % i for i in range(count))
with open(path, 'w') as f:
    f.write('<?xml version="1.0" encoding="utf-8"?><project><config><ApplicationName>Big</ApplicationName>'
            '<VersionCode>1</VersionCode><VersionName>1.0</VersionName><CreateThumbnail>False</CreateThumbnail>'
            '</config><images>%s</images></project>' % images)
PY
# The missing pictures make the builder stop with status 2, as it should.
HOME="$PWD/$work/home" /usr/bin/time -f '%e' -o "$work/time" "$build"/bin/tessaly-build --check "$project" \
    >/dev/null 2>&1 || true
seconds=$(tail -1 "$work/time")
echo "$count pictures in a project file: read, resolved and looked for in $seconds s"

# Hostile shapes: nesting and attributes on one element are refused by one linear pass before
# any tree is built, so even large files of that shape are answered at once.
for shape in deep wide; do
    hostile=$work/$shape.xml
    python3 - "$shape" "$hostile" <<'PY'
import sys
shape, path = sys.argv[1], sys.argv[2]
with open(path, 'w') as f:
    if shape == 'deep':
        f.write('<project>' + '<a>' * 300000 + '</a>' * 300000 + '</project>')
    else:
        f.write('<project><config' + ''.join(' a%d="1"' % i for i in range(300000)) + '/></project>')
PY
    HOME="$PWD/$work/home" /usr/bin/time -f '%e' -o "$work/time" "$build"/bin/tessaly-build --check "$hostile" \
        >/dev/null 2>&1 || true
    echo "a $shape project file of $(du -k "$hostile" | cut -f1) KiB: refused in $(tail -1 "$work/time") s"
done
