#!/usr/bin/env bash
# Without a desktop session the program says so in one line and ends with status 1.
set -uo pipefail
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for args in "" "/tmp/some.qph"; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" $args 2>"$err" </dev/null
    rc=$?
    if [ "$rc" != 1 ] || [ "$(wc -l <"$err")" != 1 ] || ! grep -q 'デスクトップ環境.*DISPLAY.*WAYLAND_DISPLAY' "$err"; then
        echo "FAIL: arguments [$args]: status $rc, message:"
        cat "$err"
        exit 1
    fi
done
echo "PASS: $(cat "$err")"
