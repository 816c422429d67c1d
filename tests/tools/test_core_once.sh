#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every function of the shared core libraries exists once: in its library, never compiled again
# into the program or into the module it loads on demand (which would give each its own statics
# and caches, both writing the same files).
#   tests/tools/test_core_once.sh program module core-library...
set -uo pipefail
program=$1
module=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The functions a library defines and exports, by their mangled names.
nm -D --defined-only "$@" 2>/dev/null | awk '$2 == "T" {print $3}' | sort -u >"$work/core"
[ -s "$work/core" ] || { echo "FAIL: no functions found in $*"; exit 1; }
failures=0
for binary in "$program" "$module"; do
    # Local symbols too: a copy linked in and hidden is still a second copy.
    nm --defined-only "$binary" | awk '$2 ~ /^[Tt]$/ {print $3}' | sort -u >"$work/own"
    comm -12 "$work/core" "$work/own" >"$work/twice"
    if [ -s "$work/twice" ]; then
        echo "FAIL: $(basename "$binary") defines $(wc -l <"$work/twice") functions of the core again, e.g.:"
        head -n 5 "$work/twice" | c++filt
        failures=1
    fi
done
[ "$failures" = 0 ] && echo "PASS: $(wc -l <"$work/core") core functions, each defined once"
exit "$failures"
