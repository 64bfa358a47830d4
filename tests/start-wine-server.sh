#!/bin/sh
# Usage: start-wine-server.sh WINESERVER WINE PROGRAM
#
# Starts a Wine server for $WINEPREFIX that stays up while the tests run and
# 30 s after the last one, and the Windows services Wine starts with it.
# Without it every test starts a server and services of its own, seconds each.
#
# The services are started here, by one run of PROGRAM with no terminal and
# no pipes: a service inherits the standard streams of the process that
# started it and keeps them open as long as it lives, and a test whose output
# pipe is held open does not end for ctest.
set -eu
wineserver=$1 wine=$2 program=$3

# The prefix belongs to this build. A server from an earlier run (test
# discovery's, say) may be on its way out, and a new one cannot start until it
# is gone.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
# The server needs the prefix's folder; on a new machine the first run below
# fills it, which takes a minute or two.
mkdir -p "${WINEPREFIX:-$HOME/.wine}"
"$wineserver" -p30 </dev/null >/dev/null 2>&1  # the server stays in the background: not on ctest's pipes
"$wine" "$program" --version </dev/null >/dev/null 2>&1
