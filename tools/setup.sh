#!/usr/bin/env bash
# Installs what the program needs from Debian's packages, builds it, then runs it or its tests.
#   tools/setup.sh run [project.qph]   build and start the program
#   tools/setup.sh test                build and run every test
#   tools/setup.sh bench               build and run the benchmarks
set -euo pipefail

mode=${1:-run}
[ $# -gt 0 ] && shift
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev
    libsqlite3-dev libicu-dev libbenchmark-dev
    fonts-ipafont xvfb xauth xdg-utils
    libcurl4-openssl-dev qtkeychain-qt6-dev
    openssh-server openssh-client python3-pyftpdlib openssl gnome-keyring dbus dbus-x11
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y --no-install-recommends "${missing[@]}" ||
        { as_root apt-get update && as_root apt-get install -y --no-install-recommends "${missing[@]}"; }
}

configure_and_build() {
    local bench=$1
    cmake -S "$top" -B "$build" -DPOKOPE_BUILD_TESTS=ON -DPOKOPE_BUILD_BENCH="$bench"
    cmake --build "$build" -j"$(nproc)"
}

install_packages
case "$mode" in
run)
    configure_and_build OFF
    exec "$build/bin/pokopehtml" "$@"
    ;;
test)
    configure_and_build ON
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
    ;;
bench)
    configure_and_build ON
    for b in "$build"/bench/*; do [ -x "$b" ] && "$b" "$@"; done
    ;;
*)
    echo "usage: tools/setup.sh run [file.qph] | test | bench" >&2
    exit 2
    ;;
esac
