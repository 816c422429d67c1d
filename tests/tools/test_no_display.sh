#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the program answers on the terminal: without a desktop session, with a display that
# cannot be reached (Wayland's library complains on the terminal without XDG_RUNTIME_DIR: one
# line is all that shows), and for the options it knows or refuses. None of these opens a window.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A display number no X server here listens on.
unreachable=:$((900 + RANDOM % 90))
while [ -e "/tmp/.X11-unix/X${unreachable#:}" ]; do unreachable=:$((${unreachable#:} + 1)); done

# name | environment (name=value, space-separated) | arguments | status |
# lines on standard output | lines on standard error | pattern of the whole output
cases=(
    "no session|||1|0|1|デスクトップ環境.*DISPLAY.*WAYLAND_DISPLAY"
    "no session, a project named||/tmp/some.qph|1|0|1|デスクトップ環境"
    "X display unreachable|DISPLAY=$unreachable||1|0|1|^ぽこぺHTMLはディスプレイを開けませんでした \\(DISPLAY=$unreachable\\)\$"
    "X display unreachable, a project named|DISPLAY=$unreachable|/tmp/some.qph|1|0|1|ディスプレイを開けませんでした"
    "Wayland display unreachable|WAYLAND_DISPLAY=pkp-none-$$||1|0|1|ディスプレイを開けませんでした \\(WAYLAND_DISPLAY=pkp-none-$$\\)"
    "Wayland session unreachable|WAYLAND_DISPLAY=pkp-none-$$ XDG_SESSION_TYPE=wayland||1|0|1|^ぽこぺHTMLはディスプレイを開けませんでした \\(WAYLAND_DISPLAY=pkp-none-$$\\)"
    "a window system Qt has no plugin for|QT_QPA_PLATFORM=pkp-none||1|0|1|^ぽこぺHTMLはディスプレイを開けませんでした \\(QT_QPA_PLATFORM=pkp-none\\): Qt の pkp-none プラグインがありません\$"
    "version|DISPLAY=$unreachable|--version|0|1|0|^ぽこぺHTML 1\\.24\$"
    "help without a session||--help|0|5|0|^使い方: pokopehtml .*--help.*--version"
    "an unknown option|DISPLAY=$unreachable|-x|2|0|2|^pokopehtml: 知らないオプションです: -x"
    "an unknown long option||--versio|2|0|2|使い方: pokopehtml"
    "a Qt option is no option here|DISPLAY=$unreachable|-platform offscreen|2|0|2|-platform"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name environment arguments want_rc want_out want_err pattern <<<"$row"
    # shellcheck disable=SC2086 # the table's words are meant to split
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u XDG_RUNTIME_DIR \
        $environment \
        "$program" $arguments >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    out=$(wc -l <"$work/out")
    err=$(wc -l <"$work/err")
    if [ "$rc" != "$want_rc" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ] ||
        ! cat "$work/out" "$work/err" | grep -qE -e "$pattern"; then
        echo "FAIL: $name: status $rc (wanted $want_rc), $out/$err lines (wanted $want_out/$want_err):"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "PASS: $name"
    fi
done
exit $((failures > 0))
