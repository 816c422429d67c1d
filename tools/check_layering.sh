#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core folders use QtCore only: fails when one of them includes a QtWidgets or QtGui header,
# by its module path or by a class name that one of those modules provides; src/pictures may use
# QtGui's image readers and writers but no widgets; and fails when any source folder reaches
# another folder by a relative path ("../platform/x.h"), past the build's rules, or when files
# of src/ include each other round a circle (a header and its source counting as one) or two
# of its headers share a name.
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
# Files include headers by name alone, so a name must stand for one header.
while read -r name; do
    echo "src/: two headers are named $name" >&2
    failed=1
done < <(find "$top/src" -name '*.h' -printf '%f\n' 2>/dev/null | sort | uniq -d)
# A file of a circle can be neither read nor tested without all the others.
headers=$(find "$top/src" -name '*.h' -printf '%f\n' 2>/dev/null | sed 's/\.h$//' | sort -u || true)
pairs=$(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+\.h"' \
    "$top/src" --include='*.h' --include='*.cpp' 2>/dev/null |
    awk -v names="$headers" '
        BEGIN { n = split(names, all, "\n"); for (i = 1; i <= n; i++) known[all[i]] = 1 }
        {
            file = $0; sub(/:.*/, "", file); sub(/.*\//, "", file); sub(/\.[^.]*$/, "", file)
            name = $0; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name)
            sub(/.*\//, "", name); sub(/\.h$/, "", name)
            if (name != file && (name in known)) print file, name
        }' | sort -u || true)
if circle=$(tsort <<<"$pairs" 2>&1 >/dev/null); [ -n "$circle" ]; then
    echo "Files of src/ include each other round a circle:" >&2
    sed -n 's/^tsort: \([^ -][^ ]*\)$/  \1/p' <<<"$circle" >&2
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "Every folder of src/ includes by name only, through its library's include paths." >&2
    echo "The core folders (src/base, src/store, src/publish, src/site, src/deploy, src/preview) use QtCore only." >&2
    echo "src/pictures uses QtCore and QtGui, never QtWidgets." >&2
    echo "No file of src/ includes one that, directly or through others, includes it again," >&2
    echo "and no two headers of src/ share a name." >&2
    exit 1
fi
echo "Layering: no core folder includes a QtWidgets or QtGui header, src/pictures no QtWidgets one, no include climbs folders, no files of src/ include each other round a circle."
