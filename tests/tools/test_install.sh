#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a staged prefix and checks what a desktop and a packager rely on:
# the layout, the desktop entry and AppStream data under one application ID, the icon sizes,
# and that the installed program finds its template and documents under share/pokopehtml, and
# the module it loads on demand in its private folder, also when the whole prefix is moved.
#   tests/tools/test_install.sh <build> <module, relative to the prefix> <ondemand_probe>
set -uo pipefail
build=$(cd "$1" && pwd)
module=$2
probe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/pkp >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }
root="$work/stage/opt/pkp"

id=io.github.pokopehtml.pokopehtml
moduleFolder=$(dirname "$module")
expected=(
    bin/pokopehtml
    "$module"
    "$moduleFolder/libpkp_store.so"
    "$moduleFolder/libpkp_publish.so"
    "$moduleFolder/libpkp_deploy.so"
    "$moduleFolder/libpkp_platform.so"
    share/pokopehtml/q_pkphtm.qpa
    share/pokopehtml/help.htm
    share/pokopehtml/README.TXT
    share/doc/pokopehtml/help.htm
    share/doc/pokopehtml/README.TXT
    share/doc/pokopehtml/copyright
    share/doc/pokopehtml/changelog.gz
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/man/man1/pokopehtml.1.gz
    share/man/ja/man1/pokopehtml.1.gz
    share/mime/packages/pokopehtml.xml
    share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
    png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] && { file "$png" | grep -q ", $size x $size," || fail "$png is not $size px"; }
done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing $f"; done
# The doc folder only links to the documents the program reads from share/pokopehtml.
for document in help.htm README.TXT; do
    link="$root/share/doc/pokopehtml/$document"
    [ "$(readlink "$link")" = "../../pokopehtml/$document" ] || fail "$link is not a link to share/pokopehtml"
done
extra=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files: $extra"

entry="$root/share/applications/$id.desktop"
desktop-file-validate "$entry" >"$work/dfv.log" 2>&1 || fail "desktop-file-validate"
grep -E 'error|warning' "$work/dfv.log" && fail "desktop-file-validate reports"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's icon is not $id"
grep -qx 'Categories=Office;WebDevelopment;' "$entry" || fail "menu categories"
# On X11 the window's class is the program's name, not the ID the entry is named by.
grep -qx 'StartupWMClass=pokopehtml' "$entry" || fail "the entry does not claim the window"
grep -qx 'Exec=/opt/pkp/bin/pokopehtml %f' "$entry" || fail "Exec does not name the installed program"
grep -qx 'Name\[ja\]=ぽこぺHTML' "$entry" && grep -qx 'Name=PokopeHTML' "$entry" ||
    fail "desktop entry names"
metainfo="$root/share/metainfo/$id.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "appstreamcli validate"; }
grep -qE '^[EWIP]:' "$work/as.log" && { cat "$work/as.log"; fail "appstreamcli reports"; }
for tag in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    '<project_license>GPL-3.0-or-later</project_license>' '<metadata_license>FSFAP</metadata_license>'; do
    grep -qF "$tag" "$metainfo" || fail "AppStream data lacks $tag"
done
grep -qF "<icon name=\"$id\"/>" "$root/share/mime/packages/pokopehtml.xml" || fail "MIME icon"
for page in man/man1 man/ja/man1; do
    gzip -t "$root/share/$page/pokopehtml.1.gz" || fail "$page page is not gzip"
done
zcat "$root/share/man/man1/pokopehtml.1.gz" | grep -q '^\.SH NAME' || fail "English man page"
zcat "$root/share/man/ja/man1/pokopehtml.1.gz" | grep -q '^\.SH 名前' || fail "Japanese man page"

# Without a display the program stops at once; before that it names any file it cannot find.
start_without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1/bin/pokopehtml" 2>"$work/err" </dev/null
    echo $?
}
[ "$(start_without_display "$root")" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] ||
    { cat "$work/err"; fail "installed program does not find its files"; }
# A transfer, the keyring and the preview find their module from bin/.
find_module() {
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$probe" "$1/bin" >"$work/probe.log" 2>&1 ||
        { cat "$work/probe.log"; fail "$2"; }
}
find_module "$root" "the installed program does not find its module"
mv "$work/stage/opt/pkp" "$work/moved prefix"
root="$work/moved prefix"
[ "$(start_without_display "$root")" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] ||
    { cat "$work/err"; fail "moved program does not find its files"; }
find_module "$root" "the moved program does not find its module"
# Each file the program reads is looked for under share/pokopehtml, even with no doc folder.
rm -rf "$root/share/doc"
[ "$(start_without_display "$root")" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] ||
    { cat "$work/err"; fail "the program needs the doc folder"; }
for file in q_pkphtm.qpa help.htm README.TXT; do
    rm -rf "$work/broken"
    cp -a "$root" "$work/broken"
    rm "$work/broken/share/pokopehtml/$file"
    start_without_display "$work/broken" >/dev/null
    grep -qF "$work/broken/share/pokopehtml/$file" "$work/err" ||
        { cat "$work/err"; fail "a missing $file is not named"; }
done

# Offscreen the installed program starts its window and keeps running until it is stopped.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$root/bin/pokopehtml" >/dev/null 2>"$work/err" </dev/null
rc=$?
[ "$rc" = 124 ] || { cat "$work/err"; fail "offscreen start ended with status $rc"; }
grep -q 'ぽこぺHTMLのファイルが見つかりません' "$work/err" && fail "offscreen start misses a file"
# Only a transfer, the keyring and the preview need the module: without it the program starts.
rm "$root/$module"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$root/bin/pokopehtml" >/dev/null 2>"$work/err" </dev/null
rc=$?
[ "$rc" = 124 ] || { cat "$work/err"; fail "without its module the program ended with status $rc"; }

[ "$failures" = 0 ] && echo "PASS: install layout"
exit $((failures > 0))
