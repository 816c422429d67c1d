#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layering check against small trees: a widget or GUI header in a core folder fails it,
# the same header in a window folder and QtCore headers anywhere pass, the picture folder takes
# GUI headers but no widget ones; an include that climbs
# folders by a relative path fails anywhere in src/.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() { # expected-status folder include
    local tree="$work/tree$RANDOM"
    mkdir -p "$tree/$2"
    printf '#pragma once\n#include %s\n' "$3" >"$tree/$2/probe.h"
    bash "$check" "$tree" >/dev/null 2>&1
    local status=$?
    if [ "$status" -ne "$1" ]; then
        echo "FAIL: $3 in $2 gave $status, expected $1"
        failures=$((failures + 1))
    fi
}

expect 1 src/store '<QMessageBox>'
expect 1 src/site '"QWidget"'
expect 1 src/publish '<QtGui/QColor>'
expect 1 src/base '<QtWidgets>'
expect 1 src/deploy '<QGuiApplication>'
expect 0 src/store '<QString>'
expect 0 src/publish '<QtCore/QFile>'
expect 0 src/app '<QMessageBox>'
expect 0 src/editor '<QPushButton>'
expect 0 src/pictures '<QImageReader>'
expect 0 src/pictures '<QtGui/QImage>'
expect 1 src/pictures '<QLabel>'
expect 1 src/pictures '<QtWidgets/QWidget>'
expect 1 src/store '"../platform/prompter.h"'
expect 1 src/app '"../editor/page_editor.h"'
expect 1 src/site '"sub/../../store/page_table.h"'
expect 0 src/store '"page_table.h"'

[ "$failures" -eq 0 ] && echo "layering check: all cases as expected"
exit "$failures"
