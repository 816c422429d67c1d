#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file names its licence in its first lines: fails listing those that do not.
#   tools/check_licence_headers.sh [tree]   the tree defaults to the one holding this script
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
tag='SPDX-License-Identifier: GPL-3.0-or-later'

missing=0
while IFS= read -r -d '' file; do
    head -n 2 "$file" | grep -qF "$tag" && continue
    echo "${file#"$top"/}: no licence line ($tag)" >&2
    missing=1
done < <(find "$top/src" "$top/tests" "$top/bench" "$top/tools" "$top/cmake" "$top/resources" \
    "$top/CMakeLists.txt" "$top/.ci" -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
    -o -name '*.sh' -o -name '*.py' -o -name '*.sql' -o -name run \) -print0)
exit "$missing"
