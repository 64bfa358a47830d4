#!/usr/bin/env bash
# Builds and runs every test, installing what is missing first. This is what
# CI runs; the first failure stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
# Builds use every core (the presets use Ninja); so do the test runs.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

echo "== GCC, warnings as errors: tests (benchmarks and tools built, not run)"
cmake --workflow --preset ci

echo "== install, Debian package, lintian, and the packaged binary"
tools/check-package.sh

echo "== GCC under AddressSanitizer and UndefinedBehaviorSanitizer: tests"
cmake --workflow --preset sanitize

echo "== GCC under ThreadSanitizer: the tests of --jobs' threads"
cmake --workflow --preset tsan

echo "== clang with the sanitizers and libFuzzer: tests, then the corpus and two minutes of fuzzing"
cmake --workflow --preset fuzz
findings=$(mktemp -d)
build/fuzz/fuzz/puzzle_input_fuzzer -max_total_time="${SUMGRID_FUZZ_SECONDS:-120}" -timeout=10 \
  -dict=fuzz/puzzle_input.dict -print_final_stats=1 -artifact_prefix="$findings/" \
  "$findings" fuzz/corpus 2>"$findings/log" ||
  { tail -n 40 "$findings/log"; echo "fuzzing found a failing input (in $findings): mend it, then add it to fuzz/corpus" >&2; exit 1; }
grep -E '^stat::number_of_executed_units' "$findings/log"
rm -rf "$findings"

echo "== Windows: the 64-bit build and its tests under Wine"
retries=build/windows-x64/wine-retries.log  # see tests/run-under-wine.sh
rm -f "$retries"
cmake --workflow --preset windows-x64
if [ -s "$retries" ]; then
  echo "== Wine failed to start these test programs, which were started again:"
  cat "$retries"
fi

echo "== Windows: the 32-bit build, run under Wine with qemu-user emulating its 32-bit half"
cmake --workflow --preset windows-x86
emulation=0
tools/setup-win32-emulation.sh || emulation=$?
case "$emulation" in
  0) tests/run-windows-x86.sh ;;
  3) echo "== SKIPPED: the 32-bit Windows build was compiled but not run: this machine cannot start 32-bit programs (see above)" ;;
  *) exit "$emulation" ;;
esac

echo "== WebAssembly: the page and the module, tested under Node and in Chromium"
npm ci --prefix tests/web --no-audit --no-fund
cmake --workflow --preset web

echo "== lint"
tools/lint.sh
