#!/usr/bin/env bash
# Builds the Debian package from a built binary dir and checks it as a user gets it: lintian,
# then installed on this machine, the menu entry, metadata, manual pages and completion, an
# example book built by the installed tessaly-build and accepted by Debian's Android tools, and
# nothing of ours left once the package is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=${1:?usage: packaging/check-package.sh BINARY_DIR}

fail() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package"
deb=$(realpath "$build/package/tessaly_${version}_$(dpkg --print-architecture).deb")
dpkg-deb --info "$deb"
lintian --fail-on error,warning --display-info "$deb"

if dpkg-query -W -f='${Status}' tessaly 2>/dev/null | grep -q 'install ok installed'; then
    echo "tessaly is already installed on this machine: the checks of the installed package are left out."
    exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; as_root apt-get remove -y -q tessaly >/dev/null 2>&1 || true' EXIT
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb"
installed=$(dpkg -L tessaly)

for program in tessaly tessaly-build; do
    [[ $("$program" --version) == "$program $version"* ]] || fail "$program --version does not say $version"
    page=$(man -w "$program")
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page $page has faults: $warnings"
done
desktop-file-validate /usr/share/applications/tessaly.desktop
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/tessaly.desktop)
[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the menu entry's icon $icon is not in the icon theme"
appstreamcli validate --no-net /usr/share/metainfo/com.zenvo.tessaly.metainfo.xml
grep -q "<release version=\"$version\"" /usr/share/metainfo/com.zenvo.tessaly.metainfo.xml \
    || fail "the metainfo file has no release notes for $version"
[[ $(zcat /usr/share/doc/tessaly/changelog.gz) == "tessaly ($version)"* ]] || fail "the changelog does not begin with $version"

# Every option of the usage texts is in the manual pages, and tessaly-build's in its completion.
options() { "$1" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u; }
for program in tessaly tessaly-build; do
    page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --nh --nj "$program" 2>/dev/null)
    for option in $(options "$program"); do
        grep -qF -- "$option" <<<"$page" || fail "man $program does not describe $option"
    done
done
completion=$(bash -c 'source /usr/share/bash-completion/completions/tessaly-build
    COMP_WORDS=(tessaly-build -); COMP_CWORD=1; _tessaly_build; echo "${COMPREPLY[*]}"')
for option in $(options tessaly-build); do
    [[ " $completion " == *" $option "* ]] || fail "the completion does not offer $option"
done

# The example book, built by the installed program with no other tool on the path than Java,
# in a home of its own; Debian's Android tools judge the result.
mkdir "$scratch/path" "$scratch/home"
ln -s "$(command -v java)" "$scratch/path/java"
apk="$scratch/Tessaly Example Book.apk"
env -i HOME="$scratch/home" PATH="$scratch/path" LANG=C.UTF-8 \
    TESSALY_STORE_PASSWORD="$(head -c 18 /dev/urandom | base64)" \
    /usr/bin/tessaly-build --name "Tessaly Example Book" --package com.zenvo.example.book --thumbnails \
    --new-keystore --owner "CN=Tessaly example book" --keystore "$scratch/example.key" -o "$apk" examples/book
apksigner verify "$apk"
zipalign -c 4 "$apk"
[[ $(aapt dump badging "$apk") == "package: name='com.zenvo.example.book'"* ]] || fail "aapt does not read the book's package"
[ "$(find /usr/lib/tessaly /usr/share/tessaly | sort)" = "$(grep -E '^/usr/(lib|share)/tessaly' <<<"$installed" | sort)" ] \
    || fail "running the program left files in its own folders"

as_root apt-get remove -y -q tessaly
while IFS= read -r path; do
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then fail "$path is left after removal"; fi
done <<<"$installed"
for folder in /usr/lib/tessaly /usr/share/tessaly /usr/share/doc/tessaly; do
    [ ! -e "$folder" ] || fail "$folder is left after removal"
done
echo "The package $(basename "$deb") installs, builds the example book and removes cleanly."
