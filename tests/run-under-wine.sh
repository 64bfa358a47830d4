#!/usr/bin/env bash
# Usage: run-under-wine.sh PROGRAM.exe [ARGUMENT]...
#
# How the Windows build's tests start a program under Wine (the presets'
# CMAKE_CROSSCOMPILING_EMULATOR): as /usr/lib/wine/wine64 does, with one
# difference. Now and then Wine fails to start a process at all: it ends at
# once with a failure status and not a byte of output, where every program
# started here prints before anything else (the test programs their "Running
# main()" line, the program its --version). That signature, and only that,
# is taken for Wine's failure rather than the program's: the run is started
# again, at most twice, and each retry is said on standard error and added to
# wine-retries.log beside the Wine prefix, so that it shows in the test's log
# and after the suite. Any other outcome is the program's, passed on as it is.
set -uo pipefail
wine=/usr/lib/wine/wine64
log="$(dirname "${WINEPREFIX:-$HOME/.wine}")/wine-retries.log"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

for attempt in 1 2 3; do
  # Standard input is read by the first attempt only: a retry follows a run
  # that never started, so it has read nothing.
  "$wine" "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 3 ]; then
    break
  fi
  note="run-under-wine: Wine did not start $1 (status $status, no output); starting it again"
  echo "$note" >&2
  echo "$(date -u +%FT%TZ) $note: $*" >>"$log"
done
cat "$out"
cat "$err" >&2
exit "$status"
