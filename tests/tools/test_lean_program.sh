#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program starts without the libraries only a transfer, the keyring or the preview needs:
# they are the module's, loaded on first use, never the executable's own.
#   tests/tools/test_lean_program.sh <program> <module>
set -uo pipefail
program=$1
module=$2
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
pattern='^lib(curl|ssh|qt6keychain|Qt6Network|Qt6HttpServer|Qt6WebSockets)\.so'
failures=0
linked=$(needed "$program" | grep -E "$pattern")
[ -z "$linked" ] || { echo "FAIL: $(basename "$program") links $(echo $linked)"; failures=1; }
for library in libcurl libssh libqt6keychain libQt6Network libQt6HttpServer; do
    needed "$module" | grep -q "^$library\.so" ||
        { echo "FAIL: the module does not link $library: the check above proves nothing"; failures=1; }
done
[ "$failures" = 0 ] && echo "PASS: $(basename "$program") leaves the network and keyring libraries to its module"
exit "$failures"
