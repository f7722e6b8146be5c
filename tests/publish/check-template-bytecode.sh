#!/usr/bin/env bash
# Deciphers each shipped template's code and type-checks it the way the phone's verifier would,
# for the instructions the viewer uses, and checks each framework call against its listed API
# level and guard. Usage: check-template-bytecode.sh TEMPLATE_TOOL RESOURCES_DIR
set -euo pipefail
tool=$1
resources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for template in FlipImage FlipImageAdMob; do
    "$tool" encipher "$resources/$template/classes_reg.dex" "$work/$template.dex"
    baksmali d -r ARGS -b "" -o "$work/$template" "$work/$template.dex"
    echo "$template:"
    templates="$(dirname "$0")/../../templates"
    python3 "$templates/tool/dexcheck.py" "$work/$template" "$templates/API-CALLS.md"
done
