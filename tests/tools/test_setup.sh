#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tools/setup.sh against stand-ins for dpkg-query, id, sudo, apt-get, cmake and cpack, so that
# every way of getting (or not getting) the missing packages is tried without a second user
# account, and each command is seen to ask for its own package list only.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
script=$top/tools/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_bin() { # folder, with or without a sudo
    local bin=$1
    mkdir -p "$bin"
    for tool in dirname grep cat true nproc; do ln -sf "$(type -P $tool)" "$bin/$tool"; done
    # The build tools log what they were asked, without the machine's number of jobs.
    for tool in cmake cpack; do
        cat >"$bin/$tool" <<'STUB'
#!/bin/bash
args=()
for a in "$@"; do case $a in -j*) ;; *) args+=("$a") ;; esac; done
echo "${0##*/} ${args[*]}" >>"$STUB_LOG"
STUB
        chmod +x "$bin/$tool"
    done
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

install="apt-get install -y --no-install-recommends"
configure_program="cmake -S TOP -B BUILD -DPOKOPE_BUILD_TESTS=OFF -DPOKOPE_BUILD_BENCH=OFF"
build_program="cmake --build BUILD --target pokopehtml"

# name | command | uid | sudo: none, password, nopass | missing packages | apt-get's status |
# expected status | expected calls, ";"-separated | packages the administrator line names
cases=(
    "all present, no root|deps|1000|password||0|0||"
    "all present as root|deps|0|none||0|0||"
    "missing, no sudo|deps|1000|none|cmake lintian|0|1||cmake lintian"
    "missing, sudo wants a password|deps|1000|password|cmake lintian|0|1|sudo -n true|cmake lintian"
    "missing, sudo without password|deps|1000|nopass|cmake|0|0|sudo -n true;sudo -n $install cmake;$install cmake|"
    "missing as root|deps|0|none|cmake file|0|0|$install cmake file|"
    "missing as root, apt-get fails|deps|0|none|cmake|100|1|$install cmake;apt-get update|cmake"
    "run without the tests' packages, no root|run|1000|none|lintian chromium openssh-server libbenchmark-dev|0|0|$configure_program;$build_program;program my.qph|"
    "run installs only its own as root|run|0|none|qt6-base-dev lintian appstream|0|0|$install qt6-base-dev;$configure_program;$build_program;program my.qph|"
    "run names only its own to the administrator|run|1000|none|librsvg2-bin desktop-file-utils|0|1||librsvg2-bin"
    "package without the tests' packages|package|1000|none|lintian gnome-keyring|0|0|$configure_program;$build_program;cpack -G DEB|"
    "deps asks for the tests' packages|deps|0|none|librsvg2-bin python3-pyftpdlib|0|0|$install librsvg2-bin python3-pyftpdlib|"
)

n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name command uid sudo missing aptrc want_rc want_calls named <<<"$row"
    n=$((n + 1))
    bin="$work/bin$n"
    make_bin "$bin" "$sudo"
    log="$work/log$n"
    : >"$log"
    build="$work/build$n"
    mkdir -p "$build/bin"
    printf '#!/bin/bash\necho "program $*" >>"$STUB_LOG"\n' >"$build/bin/pokopehtml"
    chmod +x "$build/bin/pokopehtml"
    arguments=()
    [ "$command" = run ] && arguments=(my.qph)
    STUB_UID=$uid STUB_SUDO=$sudo STUB_MISSING=$missing STUB_APT_RC=$aptrc STUB_LOG=$log \
        POKOPE_BUILD_DIR=$build PATH="$bin" /bin/bash "$script" "$command" "${arguments[@]}" \
        >"$work/out$n" 2>"$work/err$n"
    rc=$?
    calls=$(paste -sd';' "$log")
    calls=${calls//$build/BUILD}
    calls=${calls//$top/TOP}
    lines=$(grep -c '^apt-get install -y --no-install-recommends' "$work/err$n")
    problem=""
    [ "$rc" = "$want_rc" ] || problem+=" status $rc, wanted $want_rc;"
    [ "$calls" = "$want_calls" ] || problem+=" calls [$calls], wanted [$want_calls];"
    if [ -n "$named" ]; then
        [ "$lines" = 1 ] || problem+=" $lines administrator lines, wanted 1;"
        grep -q "^apt-get install -y --no-install-recommends $named\$" "$work/err$n" ||
            problem+=" the administrator line does not name exactly [$named];"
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
