#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package twice, each time from its own copy of the sources at a different
# place and depth (the second under umask 077), with the README's one command, and checks that
# the two are the same bytes,
# that lintian finds nothing to warn about, that the package installs here (simulated), and
# that the program it holds starts and finds the module it loads on demand (with the build's
# ondemand_probe, from the tests).
#   tests/tools/test_package.sh [folder for the package]
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
keep=${1:-}
probe=${POKOPE_BUILD_DIR:-$top/build}/tests/ondemand_probe
[ -x "$probe" ] || { echo "FAIL: $probe is missing: build the tests first (tools/setup.sh test)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_package() { # folder to copy the sources into
    mkdir -p "$1"
    (cd "$top" && git ls-files -z | xargs -0 cp --parents -t "$1") || return 1
    # Said on stderr: the caller keeps only the package name from stdout.
    (cd "$1" && tools/setup.sh package) >"$1.log" 2>&1 || { tail -n 40 "$1.log" >&2; return 1; }
    ls "$1"/build/pokopehtml_*.deb
}

one=$(make_package "$work/one/pokopehtml") || { echo "FAIL: the first package"; exit 1; }
# A packager whose umask keeps everything private must still make a package everyone can use.
two=$(umask 077 && make_package "$work/second place/deeper/pokopehtml") ||
    { echo "FAIL: the second package"; exit 1; }

failures=0
if ! cmp -s "$one" "$two"; then
    echo "FAIL: two builds of the same sources give different packages"
    for deb in "$one" "$two"; do
        mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
        (cd "$deb.x" && find . -type f ! -path './DEBIAN/md5sums' -exec md5sum {} + | sort -k2) >"$deb.sums"
    done
    diff "$one.sums" "$two.sums"
    diff <(dpkg-deb -c "$one") <(dpkg-deb -c "$two")
    failures=1
fi

mkdir -p "$work/unpacked" && dpkg-deb -x "$one" "$work/unpacked"
grep -rlF "$work" "$work/unpacked" && { echo "FAIL: the package names the folder it was built in"; failures=1; }
private=$(dpkg-deb -c "$one" | awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx)$/')
[ -z "$private" ] || { echo "FAIL: entries not readable by everyone:"; echo "$private"; failures=1; }
entry=$(find "$work/unpacked/usr/share/applications" -name '*.desktop')
grep -qx 'Exec=pokopehtml %f' "$entry" || { echo "FAIL: the desktop entry does not run pokopehtml from the path"; failures=1; }
mkdir -m 700 -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$work/unpacked/usr/bin/pokopehtml" >/dev/null 2>"$work/start.log" </dev/null
rc=$?
[ "$rc" = 124 ] || { cat "$work/start.log"; echo "FAIL: the packaged program ended with status $rc"; failures=1; }
# A Wayland-only session: a headless compositor and no X display.
mkdir -m 700 -p "$work/wayland"
XDG_RUNTIME_DIR="$work/wayland" weston --backend=headless-backend.so --socket=pkp-wayland \
    --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 50); do [ -S "$work/wayland/pkp-wayland" ] && break; sleep 0.1; done
env -u DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
    XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/wayland" WAYLAND_DISPLAY=pkp-wayland \
    XDG_SESSION_TYPE=wayland timeout 5 "$work/unpacked/usr/bin/pokopehtml" >/dev/null \
    2>"$work/wayland.log" </dev/null
rc=$?
kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null
[ "$rc" = 124 ] || { cat "$work/wayland.log" "$work/weston.log"; echo "FAIL: the packaged program did not start on Wayland (status $rc)"; failures=1; }
XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen "$probe" "$work/unpacked/usr/bin" ||
    { echo "FAIL: the packaged program does not find its module"; failures=1; }

lintian --pedantic --fail-on error,warning "$one" || { echo "FAIL: lintian"; failures=1; }
apt-get install --simulate "$one" >/dev/null || { echo "FAIL: not installable"; failures=1; }
[ -n "$keep" ] && cp "$one" "$keep/"
[ "$failures" = 0 ] && echo "PASS: $(basename "$one"): the same bytes twice, lintian clean, installable"
exit "$failures"
