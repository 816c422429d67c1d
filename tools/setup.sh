#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what each command needs from Debian's packages, builds, then runs the program or its tests.
#   tools/setup.sh run [project.qph]   build the program only and start it (needs a desktop session)
#   tools/setup.sh package             build the program only and make its Debian package
#   tools/setup.sh test                build and run every test
#   tools/setup.sh bench               build and run the benchmarks
#   tools/setup.sh deps                install what the tests need and stop
# The build folder is build/ beside tools/, or POKOPE_BUILD_DIR.
set -euo pipefail

mode=${1:-run}
[ $# -gt 0 ] && shift
top=$(cd "$(dirname "$0")/.." && pwd)
build=${POKOPE_BUILD_DIR:-$top/build}

# What building, running and packaging the program needs.
run_packages=(
    build-essential cmake pkg-config dpkg-dev file
    qt6-base-dev qt6-translations-l10n libgl-dev qt6-httpserver-dev qt6-websockets-dev
    libsqlite3-dev libicu-dev
    libcurl4-openssl-dev libssh-dev qtkeychain-qt6-dev
    librsvg2-bin fonts-ipafont xdg-utils qt6-image-formats-plugins
)
# What the tests and benchmarks add: checkers, a browser, servers and a keyring to talk to,
# and a desktop with its accessibility bus to drive the program on.
test_packages=(
    libbenchmark-dev xvfb xauth fonts-dejavu-core qt6-wayland weston
    desktop-file-utils appstream lintian
    chromium firefox-esr
    openssh-server openssh-client python3-pyftpdlib python3-openssl openssl vsftpd lftp gnome-keyring dbus dbus-x11
    apache2 nginx libnginx-mod-http-dav-ext rclone
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool x11-xserver-utils
)

missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# Prints how to become root without asking anyone: nothing when already root, "sudo -n" when
# sudo works without a password; fails otherwise.
root_prefix() {
    if [ "$(id -u)" -eq 0 ]; then
        echo ""
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        echo "sudo -n"
    else
        return 1
    fi
}

apt_install() {
    local prefix=$1
    shift
    export DEBIAN_FRONTEND=noninteractive
    $prefix apt-get install -y --no-install-recommends "$@" >&2 ||
        { $prefix apt-get update >&2 && $prefix apt-get install -y --no-install-recommends "$@" >&2; }
}

tell_administrator() {
    {
        echo "必要なパッケージが入っていません: $*"
        echo "管理者に次のコマンドを実行してもらって下さい:"
        echo "apt-get install -y --no-install-recommends $*"
    } >&2
    exit 1
}

install_packages() {
    local missing prefix
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    prefix=$(root_prefix) || tell_administrator "${missing[@]}"
    apt_install "$prefix" "${missing[@]}" || tell_administrator "${missing[@]}"
}

configure() { # tests benchmarks
    cmake -S "$top" -B "$build" -DPOKOPE_BUILD_TESTS="$1" -DPOKOPE_BUILD_BENCH="$2"
}

build_jobs() {
    local n
    n=$(nproc)
    [ "$n" -gt 6 ] && n=6
    echo "$n"
}

case "$mode" in
run | package) install_packages "${run_packages[@]}" ;;
test | bench | deps) install_packages "${run_packages[@]}" "${test_packages[@]}" ;;
esac
case "$mode" in
deps) ;;
run)
    configure OFF OFF
    cmake --build "$build" -j"$(build_jobs)" --target pokopehtml
    exec "$build/bin/pokopehtml" "$@"
    ;;
package)
    # Without the tests, so that the package waits for nothing but the program.
    configure OFF OFF
    cmake --build "$build" -j"$(build_jobs)" --target pokopehtml
    cd "$build"
    # The archive records the modes of the files cpack makes: the same package whatever umask
    # the packager works under.
    umask 022
    cpack -G DEB
    ;;
test)
    # Before the build: the core folders must not include the window system.
    "$top/tools/check_layering.sh"
    configure ON ON
    cmake --build "$build" -j"$(build_jobs)"
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(build_jobs)" "$@"
    ;;
bench)
    configure ON ON
    cmake --build "$build" -j"$(build_jobs)"
    for b in "$build"/bench/bench_*; do [ -f "$b" ] && [ -x "$b" ] && "$b" "$@"; done
    ;;
*)
    echo "usage: tools/setup.sh run [file.qph] | package | test | bench | deps" >&2
    exit 2
    ;;
esac
