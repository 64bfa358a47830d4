#!/usr/bin/env bash
# Runs the 32-bit Windows build (build/windows-x86/sumgrid.exe) under Wine,
# its 32-bit half emulated by qemu-user (tools/setup-win32-emulation.sh), and
# compares it with the Linux build (build/ci/sumgrid). Each run of a 32-bit
# program costs the better part of a minute of emulated start-up, so there
# are few runs, each checking much, all started at once:
#   worked    the example: the grid in CR LF lines before the pause text, status 0
#   bad       bad input: no grid, the "sumgrid:" line, the pause, status 1
#   batch     a few thousand puzzles of every kind: the Linux build's output
#             and messages byte for byte once CR LF is read as LF
#   count     the empty grid's count
#   generate  --generate with a fixed seed: the Linux build's bytes
set -euo pipefail
cd "$(dirname "$0")/.."

exe=build/windows-x86/sumgrid.exe
linux=build/ci/sumgrid
for f in "$exe" "$linux"; do
  [ -x "$f" ] || { echo "run-windows-x86: build $f first" >&2; exit 1; }
done

export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
# A 64-bit prefix, so that Wine's own services run natively; only the
# program and the 32-bit half of Wine are emulated.
export WINEPREFIX="$PWD/build/windows-x86/wine-prefix"
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -p60 || true   # fails when one is already up, which is as good
echo "run-windows-x86: Wine prefix ready after $(($(date +%s) - start)) s"

# The batch corpus: well-posed puzzles, and the same lines made to have no
# completion, to give cells outside 1..9, to reach the 32-bit limits, and to
# be wrong.
"$linux" --generate 800 --seed 13 >"$work/well-posed.txt"
awk '
  /^#/ { print; next }
  {
    print
    line = $0; $1 = $1 + 1; print                                   # no completion, mostly
    $0 = line; for (i = 11; i <= 26; i++) if ($i != 0) { $i = -$i * 7; break }; print
    $0 = line; $1 = 2147483647; $2 = -2147483648; $5 = 2147483647; print
    $0 = line
    if (NR % 4 == 0) print $0 " 5"                                  # 27 numbers
    else if (NR % 4 == 1) { $26 = ""; print }                       # 25 numbers
    else if (NR % 4 == 2) { $7 = "seven"; print }                   # a word
    else print "# " $0                                              # a comment
  }' "$work/well-posed.txt" >"$work/corpus.txt"
printf '16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n3 0 0 0\n4 0 2 5\nfive 0 0 9\n' >"$work/bad.txt"
printf '16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n' >"$work/empty.txt"
echo "run-windows-x86: batch corpus of $(grep -vc '^#' "$work/corpus.txt") lines"

# One Wine run: name, input file, arguments. Leaves name.out, name.err, name.status.
run32() {
  local name=$1 input=$2
  shift 2
  local status=0
  "$wine" "$exe" "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status" >"$work/$name.status"
}
start=$(date +%s)
run32 worked examples/worked.txt &
run32 bad "$work/bad.txt" &
run32 batch "$work/corpus.txt" --batch &
run32 count "$work/empty.txt" --count &
run32 generate /dev/null --generate 300 --seed 7 &
wait
echo "run-windows-x86: five runs in $(($(date +%s) - start)) s"

failures=0
fail() {
  echo "run-windows-x86: $1" >&2
  failures=$((failures + 1))
}
crlf_to_lf() { sed 's/\r$//' "$1"; }
status() { cat "$work/$1.status"; }

grid=$'8 | 1 | 6 | 3 | \r\n3 | 5 | 7 | 2 | \r\n4 | 9 | 2 | 6 | \r\n1 | 4 | 5 | 9 | \r\n'
worked=$(cat "$work/worked.out"; echo x)
[ "${worked:0:${#grid}}" = "$grid" ] || fail "worked: the grid is not the first output"
[ -n "${worked:${#grid}:1}" ] && [ "${worked:${#grid}}" != "x" ] || fail "worked: no pause text after the grid"
[ "$(status worked)" = 0 ] || fail "worked: status $(status worked)"

grep -q '|' "$work/bad.out" && fail "bad: a grid was written"
[ "$(crlf_to_lf "$work/bad.err")" = 'sumgrid: input number 23 (the cell in row 4, column 1): expected an integer, found "five"' ] ||
  fail "bad: standard error was: $(cat "$work/bad.err")"
[ -s "$work/bad.out" ] || fail "bad: no pause text"
[ "$(status bad)" = 1 ] || fail "bad: status $(status bad)"

expected_status=0
"$linux" --batch "$work/corpus.txt" >"$work/batch.linux.out" 2>"$work/batch.linux.err" || expected_status=$?
cmp -s <(crlf_to_lf "$work/batch.out") "$work/batch.linux.out" || fail "batch: output differs from the Linux build's"
cmp -s <(crlf_to_lf "$work/batch.err") "$work/batch.linux.err" || fail "batch: messages differ from the Linux build's"
[ "$(status batch)" = "$expected_status" ] || fail "batch: status $(status batch), Linux $expected_status"

[ "$(cat "$work/count.out")" = $'143142\r' ] || fail "count: wrote $(cat "$work/count.out")"
[ "$(status count)" = 0 ] || fail "count: status $(status count)"

cmp -s <(crlf_to_lf "$work/generate.out") <("$linux" --generate 300 --seed 7) ||
  fail "generate: output differs from the Linux build's"
[ "$(status generate)" = 0 ] || fail "generate: status $(status generate)"

if [ "$failures" -ne 0 ]; then
  echo "run-windows-x86: $failures checks failed" >&2
  exit 1
fi
echo "run-windows-x86: 5 runs, all checks passed ($(wc -l <"$work/batch.linux.out") batch lines compared)"
