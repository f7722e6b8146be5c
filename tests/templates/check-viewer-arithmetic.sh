#!/usr/bin/env bash
# Runs the viewer's page and zoom arithmetic on the desktop JVM: deciphers each template's code,
# translates the dex into Java class files with enjarify and runs ViewerArithmeticTest's tables
# against that very bytecode, with the viewer's string resources of the source tree.
# Usage: check-viewer-arithmetic.sh TEMPLATE_TOOL RESOURCES_DIR
set -euo pipefail
tool=$1
resources=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v enjarify >/dev/null; then
    echo "enjarify is missing: install the Debian package enjarify (scripts/common.sh does)." >&2
    exit 1
fi
# enjarify needs the system's Python, not one that an environment puts first on PATH.
if [ -x /usr/bin/python3 ]; then export PYTHON=/usr/bin/python3; fi

for template in FlipImage FlipImageAdMob; do
    "$tool" encipher "$resources/$template/classes_reg.dex" "$work/$template.dex"
    if ! enjarify -f -o "$work/$template.jar" "$work/$template.dex" >"$work/enjarify.log" 2>&1 \
            || ! grep -q " 0 classes had errors" "$work/enjarify.log"; then
        echo "enjarify could not translate $template's code:" >&2
        cat "$work/enjarify.log" >&2
        exit 1
    fi
    javac -d "$work/$template-test" -cp "$work/$template.jar" "$here/ViewerArithmeticTest.java"
    echo "$template:"
    java -cp "$work/$template-test:$work/$template.jar" com.zenvo.flipimage.ViewerArithmeticTest \
        "$here/../../templates/viewer/res"
done
