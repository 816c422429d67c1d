#!/usr/bin/env bash
# Runs tools/setup.sh deps against stand-ins for dpkg-query, id, sudo and apt-get, so that every
# way of getting (or not getting) the missing packages is tried without a second user account.
set -uo pipefail

script=$(cd "$(dirname "$0")/../.." && pwd)/tools/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_bin() { # folder, with or without a sudo
    local bin=$1
    mkdir -p "$bin"
    for tool in dirname grep cat true; do ln -sf "$(type -P $tool)" "$bin/$tool"; done
    cat >"$bin/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
    cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
for p in $STUB_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
STUB
    cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$STUB_LOG"
exit "$STUB_APT_RC"
STUB
    chmod +x "$bin/id" "$bin/dpkg-query" "$bin/apt-get"
    if [ "$2" != none ]; then
        cat >"$bin/sudo" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$STUB_LOG"
[ "$1" = -n ] || { echo "sudo: would ask for a password" >&2; exit 1; }
shift
[ "$STUB_SUDO" = nopass ] || { echo "sudo: a password is required" >&2; exit 1; }
exec "$@"
STUB
        chmod +x "$bin/sudo"
    fi
}

# name | uid | sudo: none, password, nopass | missing packages | apt-get's status |
# expected status | expected calls, ";"-separated | whether the administrator line is printed
cases=(
    "all present, no root|1000|password||0|0||no"
    "all present as root|0|none||0|0||no"
    "missing, no sudo|1000|none|cmake lintian|0|1||yes"
    "missing, sudo wants a password|1000|password|cmake lintian|0|1|sudo -n true|yes"
    "missing, sudo without password|1000|nopass|cmake|0|0|sudo -n true;sudo -n apt-get install -y --no-install-recommends cmake;apt-get install -y --no-install-recommends cmake|no"
    "missing as root|0|none|cmake file|0|0|apt-get install -y --no-install-recommends cmake file|no"
    "missing as root, apt-get fails|0|none|cmake|100|1|apt-get install -y --no-install-recommends cmake;apt-get update|yes"
)

n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name uid sudo missing aptrc want_rc want_calls want_line <<<"$row"
    n=$((n + 1))
    bin="$work/bin$n"
    make_bin "$bin" "$sudo"
    log="$work/log$n"
    : >"$log"
    STUB_UID=$uid STUB_SUDO=$sudo STUB_MISSING=$missing STUB_APT_RC=$aptrc STUB_LOG=$log \
        PATH="$bin" /bin/bash "$script" deps >"$work/out$n" 2>"$work/err$n"
    rc=$?
    calls=$(paste -sd';' "$log")
    lines=$(grep -c '^apt-get install -y --no-install-recommends' "$work/err$n")
    problem=""
    [ "$rc" = "$want_rc" ] || problem+=" status $rc, wanted $want_rc;"
    [ "$calls" = "$want_calls" ] || problem+=" calls [$calls], wanted [$want_calls];"
    if [ "$want_line" = yes ]; then
        [ "$lines" = 1 ] || problem+=" $lines administrator lines, wanted 1;"
        grep -q "^apt-get install -y --no-install-recommends $missing\$" "$work/err$n" ||
            problem+=" the administrator line does not name exactly [$missing];"
        grep -q "sudo:" "$work/err$n" && problem+=" sudo's own error shown;"
    else
        [ "$lines" = 0 ] || problem+=" administrator line printed;"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL: $name:$problem"
        sed 's/^/    /' "$work/err$n"
        failures=$((failures + 1))
    else
        echo "PASS: $name"
    fi
done
exit $((failures > 0))
