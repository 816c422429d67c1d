#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core folders use QtCore only: fails when one of them includes a QtWidgets or QtGui header,
# by its module path or by a class name that one of those modules provides; src/pictures may use
# QtGui's image readers and writers but no widgets; and fails when any source folder reaches
# another folder by a relative path ("../platform/x.h"), past the build's rules.
#   tools/check_layering.sh [tree]   the tree defaults to the one holding this script
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)

qt_include=$(find /usr/include /usr/local/include -maxdepth 3 -type d -name QtWidgets 2>/dev/null |
    head -n 1 | xargs -r dirname)
if [ -z "$qt_include" ] || [ ! -d "$qt_include/QtGui" ]; then
    echo "check_layering: the QtWidgets and QtGui headers were not found" >&2
    exit 2
fi

failed=0
# folder and the Qt modules it must not include
for rule in src/base:QtWidgets,QtGui src/store:QtWidgets,QtGui src/publish:QtWidgets,QtGui \
    src/site:QtWidgets,QtGui src/deploy:QtWidgets,QtGui src/preview:QtWidgets,QtGui \
    src/pictures:QtWidgets; do
    folder=${rule%%:*}
    IFS=, read -r -a modules <<<"${rule#*:}"
    [ -d "$top/$folder" ] || continue
    while IFS=: read -r file line text; do
        header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$text")
        refused=0
        for module in "${modules[@]}"; do
            case "$header" in
            "$module" | "$module"/*) refused=1 ;;
            *) [ -e "$qt_include/$module/$header" ] && refused=1 ;;
            esac
        done
        [ "$refused" -eq 1 ] || continue
        echo "${file#"$top"/}:$line: $header belongs to the window system" >&2
        failed=1
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$top/$folder" --include='*.h' --include='*.cpp')
done
# Each library names what it may use in the build; a relative path would reach past that.
while IFS=: read -r file line text; do
    echo "${file#"$top"/}:$line: reaches another folder by a relative path" >&2
    failed=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?\.\./' "$top/src" \
    --include='*.h' --include='*.cpp' 2>/dev/null || true)

if [ "$failed" -ne 0 ]; then
    echo "Every folder of src/ includes by name only, through its library's include paths." >&2
    echo "The core folders (src/base, src/store, src/publish, src/site, src/deploy, src/preview) use QtCore only." >&2
    echo "src/pictures uses QtCore and QtGui, never QtWidgets." >&2
    exit 1
fi
echo "Layering: no core folder includes a QtWidgets or QtGui header, src/pictures no QtWidgets one, no include climbs folders."
