#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layering check against small trees: a widget or GUI header in a core folder fails it,
# the same header in a window folder and QtCore headers anywhere pass, the picture folder takes
# GUI headers but no widget ones; an include that climbs
# folders by a relative path fails anywhere in src/; files of src/, core or window, that include
# each other round a circle fail it, a chain passes; so do two headers of one name.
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

expect_files() { # expected-status what then file:include pairs
    local tree="$work/tree$RANDOM" status=$1 what=$2
    shift 2
    for pair in "$@"; do
        mkdir -p "$tree/$(dirname "${pair%%:*}")"
        printf '#include "%s"\n' "${pair#*:}" >>"$tree/${pair%%:*}"
    done
    bash "$check" "$tree" >/dev/null 2>&1
    local got=$?
    if [ "$got" -ne "$status" ]; then
        echo "FAIL: $what gave $got, expected $status"
        failures=$((failures + 1))
    fi
}

expect_files 1 "a source and a header that include each other's header" \
    src/site/history.h:draft.h src/site/history.cpp:session.h \
    src/site/session.h:history.h src/site/draft.h:result.h src/base/result.h:QString
expect_files 1 "a circle of three across core folders" \
    src/site/a.cpp:b.h src/site/b.h:c.h src/store/c.cpp:a.h src/site/a.h:QString \
    src/store/c.h:QString
expect_files 0 "a chain, a header and its own source" \
    src/site/history.h:draft.h src/site/history.cpp:history.h src/site/session.h:history.h \
    src/site/session.cpp:session.h src/site/draft.h:QString
expect_files 1 "a window file that includes back the window file including it" \
    src/editor/pane.cpp:access.h src/editor/access.cpp:pane.h src/editor/pane.h:QString \
    src/editor/access.h:QString
expect_files 1 "a circle from a window folder through the core" \
    src/app/window.cpp:rules.h src/site/rules.cpp:window.h src/app/window.h:QString \
    src/site/rules.h:QString
expect_files 0 "a window file above the core file it includes" \
    src/app/window.cpp:rules.h src/app/window.h:QString src/site/rules.h:QString
expect_files 1 "two headers of one name in different folders" \
    src/site/notes.h:QString src/app/notes.h:QString

[ "$failures" -eq 0 ] && echo "layering check: all cases as expected"
exit "$failures"
