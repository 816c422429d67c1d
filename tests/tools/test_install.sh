#!/usr/bin/env bash
# Installs the build into a staged prefix and checks what a desktop and a packager rely on:
# the layout, the desktop entry and AppStream data, the icon sizes, and that the installed
# program finds its template and documents, also when the whole prefix is moved.
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/pkp >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }
root="$work/stage/opt/pkp"

expected=(
    bin/pokopehtml
    share/pokopehtml/q_pkphtm.qpa
    share/doc/pokopehtml/help.htm
    share/doc/pokopehtml/README.TXT
    share/doc/pokopehtml/copyright
    share/doc/pokopehtml/changelog.gz
    share/applications/pokopehtml.desktop
    share/metainfo/io.github.pokopehtml.PokopeHTML.metainfo.xml
    share/man/man1/pokopehtml.1.gz
    share/mime/packages/pokopehtml.xml
    share/icons/hicolor/scalable/apps/pokopehtml.svg
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/pokopehtml.png")
    png="$root/share/icons/hicolor/${size}x${size}/apps/pokopehtml.png"
    [ -f "$png" ] && { file "$png" | grep -q ", $size x $size," || fail "$png is not $size px"; }
done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing $f"; done
extra=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files: $extra"

entry="$root/share/applications/pokopehtml.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=/opt/pkp/bin/pokopehtml %f' "$entry" || fail "Exec does not name the installed program"
grep -qx 'Name\[ja\]=ぽこぺHTML' "$entry" && grep -qx 'Name=PokopeHTML' "$entry" ||
    fail "desktop entry names"
appstreamcli validate --no-net "$root/share/metainfo/"*.metainfo.xml >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "appstreamcli validate"; }
gzip -t "$root/share/man/man1/pokopehtml.1.gz" || fail "man page is not gzip"

# Without a display the program stops at once; before that it names any file it cannot find.
start_without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1/bin/pokopehtml" 2>"$work/err" </dev/null
    echo $?
}
[ "$(start_without_display "$root")" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] ||
    { cat "$work/err"; fail "installed program does not find its files"; }
mv "$work/stage/opt/pkp" "$work/moved prefix"
root="$work/moved prefix"
[ "$(start_without_display "$root")" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] ||
    { cat "$work/err"; fail "moved program does not find its files"; }
cp -a "$root" "$work/broken"
rm "$work/broken/share/pokopehtml/q_pkphtm.qpa"
start_without_display "$work/broken" >/dev/null
grep -qF "$work/broken/share/pokopehtml/q_pkphtm.qpa" "$work/err" ||
    { cat "$work/err"; fail "a missing template is not named"; }

# Offscreen the installed program starts its window and keeps running until it is stopped.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$root/bin/pokopehtml" >/dev/null 2>"$work/err" </dev/null
rc=$?
[ "$rc" = 124 ] || { cat "$work/err"; fail "offscreen start ended with status $rc"; }
grep -q 'ぽこぺHTMLのファイルが見つかりません' "$work/err" && fail "offscreen start misses a file"

[ "$failures" = 0 ] && echo "PASS: install layout"
exit $((failures > 0))
