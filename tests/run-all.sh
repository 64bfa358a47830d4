#!/usr/bin/env bash
# Builds and runs every test, installing what is missing first. This is what
# CI runs (.ci/run).
#
# After the installs, the steps run in two lanes side by side, each step after
# the one before it in its lane: the native builds (ci, the package, sanitize,
# fuzz, lint), and the cross-builds (the page and the module, then Windows),
# whose tests spend much of their time waiting on browsers, Wine and
# emulation. The lanes share the jobs half and half: CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL, each the number of cores unless set.
#
# Each step's output goes to build/logs/STEP.log; its time, and its slowest
# tests, are printed as it ends, and every step's time with the total at the
# end. The first step to fail stops the run: its log is printed, the other
# lane is stopped, and the run ends with a line naming the step.
set -euo pipefail
cd "$(dirname "$0")/.."

logs=build/logs
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs/times"
run_start=$(date +%s)
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# step NAME COMMAND...: runs COMMAND with its output in $logs/NAME.log and
# records how long it took. On failure prints the log and fails.
step() {
  local name=$1
  shift
  local start status=0
  start=$(date +%s)
  echo "== $name: started at $(minutes $((start - run_start)))"
  # In the background, so that a failing command inside a function stops it
  # (errexit does not apply to a function run as the left side of ||).
  "$@" >"$logs/$name.log" 2>&1 </dev/null &
  wait $! || status=$?
  local took=$(($(date +%s) - start))
  echo "$name $took $status" >>"$logs/times"
  if [ "$status" -ne 0 ]; then
    echo "== $name: FAILED after $(minutes "$took") (exit status $status); its output ($logs/$name.log):"
    cat "$logs/$name.log"
    echo "== $name: FAILED (exit status $status), above"
    return "$status"
  fi
  # What a passing step says in the end: ctest's summary and slowest tests,
  # and the lines the steps below mark with "=>".
  local summary
  summary=$(grep -E '^(=> |[0-9]+% tests passed|Total Test time|run-windows-x86: |package ok: )' "$logs/$name.log" || true)
  [ -z "$summary" ] || printf '%s\n' "$summary" | sed "s/^/   $name: /"
  grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$logs/$name.log" |
    sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
    sort -rn | head -n 3 | sed "s/^/   $name: slowest: /" || true
  echo "== $name: done in $(minutes "$took")"
}

package() { tools/check-package.sh; }

fuzzing() {
  local findings
  findings=$(mktemp -d)
  build/fuzz/fuzz/puzzle_input_fuzzer -max_total_time="${SUMGRID_FUZZ_SECONDS:-120}" -timeout=10 \
    -dict=fuzz/puzzle_input.dict -print_final_stats=1 -artifact_prefix="$findings/" \
    "$findings" fuzz/corpus 2>"$findings/log" ||
    { tail -n 40 "$findings/log"; echo "fuzzing found a failing input (in $findings): mend it, then add it to fuzz/corpus" >&2; return 1; }
  grep -E '^stat::number_of_executed_units' "$findings/log" | sed 's/^/=> /'
  rm -rf "$findings"
}

web_build() {
  cmake --preset web -DSUMGRID_NATIVE_PROGRAM="$PWD/build/ci/sumgrid"
  cmake --build --preset web
}

windows_x64() {
  local retries=build/windows-x64/wine-retries.log  # see tests/run-under-wine.sh
  rm -f "$retries"
  cmake --workflow --preset windows-x64
  if [ -s "$retries" ]; then
    echo "=> Wine failed to start these test programs, which were started again:"
    sed 's/^/=> /' "$retries"
  fi
}

windows_x86_runs() {
  local emulation=0
  tools/setup-win32-emulation.sh || emulation=$?
  case "$emulation" in
    0) tests/run-windows-x86.sh ;;
    3) echo "=> SKIPPED: the 32-bit Windows build was compiled but not run: this machine cannot start 32-bit programs (see $logs/windows-x86-runs.log)" ;;
    *) return "$emulation" ;;
  esac
}

# GCC with warnings as errors (benchmarks and tools built, not run); the
# package from that build; the sanitizers with GCC (ThreadSanitizer apart,
# for --jobs' threads), then with clang and
# libFuzzer (two minutes of fuzzing, with formatting, clang-tidy and
# cppcheck beside it).
native_lane() {
  step ci cmake --workflow --preset ci
  step package package
  step sanitize cmake --workflow --preset sanitize
  step tsan cmake --workflow --preset tsan
  step fuzz cmake --workflow --preset fuzz
  # The fuzzer works on one core for its two minutes: lint beside it.
  step fuzzing fuzzing &
  local fuzzing=$!
  step lint tools/lint.sh
  wait "$fuzzing"
}

# Waits until the native lane's ci step has passed: the steps after this
# compare with its program.
ci_built() {
  until grep -qs '^ci [0-9]* 0$' "$logs/times"; do sleep 5; done
}

# The page and the module under Node, Chromium and Firefox ESR, compared with
# the ci build's program (built once, for both lanes); the 64-bit Windows
# build with its tests under Wine; the 32-bit one, run under Wine with
# qemu-user emulating its 32-bit half (it compares with the ci build too).
cross_lane() {
  # --prefer-offline: packages already in npm's cache are not asked for again.
  step npm npm ci --prefix tests/web --no-audit --no-fund --prefer-offline
  step web-build web_build
  ci_built
  step web ctest --preset web
  step windows-x64 windows_x64
  step windows-x86 cmake --workflow --preset windows-x86
  step windows-x86-runs windows_x86_runs
}

summary() {
  echo "== time per step (lane by lane, side by side after deps):"
  while read -r name took status; do
    printf '   %-18s %s%s\n' "$name" "$(minutes "$took")" "$([ "$status" = 0 ] || echo "  FAILED")"
  done <"$logs/times"
  echo "   total              $(minutes $(($(date +%s) - run_start)))"
}

step deps tools/install-deps.sh

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
tests=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$(((jobs + 1) / 2)) CTEST_PARALLEL_LEVEL=$(((tests + 1) / 2))
echo "== two lanes side by side, each with $CMAKE_BUILD_PARALLEL_LEVEL build jobs and $CTEST_PARALLEL_LEVEL tests at a time"

# Each lane in a process group of its own, so that a failure stops the other
# lane whole: its builds, tests, browsers and Wine.
set -m
native_lane &
native=$!
cross_lane &
cross=$!
set +m
stop() { kill -- "-$native" "-$cross" 2>/dev/null || true; }
trap 'stop; exit 130' INT TERM

remaining=2
while [ "$remaining" -gt 0 ]; do
  status=0
  wait -n || status=$?  # the lanes are this shell's only children
  remaining=$((remaining - 1))
  if [ "$status" -ne 0 ]; then
    stop
    wait 2>/dev/null || true
    summary
    failed=$(awk '$3 != 0 { print $1; exit }' "$logs/times")
    echo "tests/run-all.sh: step ${failed:-?} failed (its output is above, and in $logs/${failed:-?}.log); the run stopped there" >&2
    exit 1
  fi
done
summary
