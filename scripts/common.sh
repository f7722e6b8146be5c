# Shared by ./run, ./test and the benchmarks: installs what the build needs, configures and builds into out/.

# Debian packages the build, the tests and the program need.
TESSALY_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qtkeychain-qt6-dev libzip-dev zlib1g-dev
    libturbojpeg0-dev libjpeg62-turbo-dev
    default-jdk-headless libapksig-java
    libgtest-dev python3
    clang libclang-rt-14-dev
    apksigner zipalign aapt dexdump android-framework-res libsmali-java enjarify protobuf-compiler
    xvfb xauth
    dpkg-dev lintian desktop-file-utils appstream man-db
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
    local missing=()
    for package in "${TESSALY_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build BINARY_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}

# make_bench_key_store BINARY_DIR STORE: a benchmark's signing key (alias "bench"), made once with
# the bundled key tool; the password is TESSALY_STORE_PASSWORD, which this exports.
make_bench_key_store() {
    local build=$1 store=$2
    export TESSALY_STORE_PASSWORD=bench-password
    [ -f "$store" ] || "$build/bin/jre/bin/keytool" -genkeypair -keystore "$store" -storetype PKCS12 -alias bench \
        -keyalg RSA -keysize 2048 -validity 9125 -dname "CN=Bench" \
        -storepass:env TESSALY_STORE_PASSWORD -keypass:env TESSALY_STORE_PASSWORD >/dev/null 2>&1
}
