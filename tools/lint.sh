#!/usr/bin/env bash
# Format, clang-tidy and cppcheck over the project's own code; any finding
# fails. clang-tidy reads the compile commands of the "ci" preset's build, so
# run that build first.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}"

echo "== clang-tidy"
[ -f build/ci/compile_commands.json ] || { echo "lint: build the ci preset first" >&2; exit 1; }
# As many jobs as a build is given (tests/run-all.sh shares the cores out).
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
run-clang-tidy -quiet -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -p build/ci \
  "$PWD/(src|testkit|tests|bench|tools)/" >"$tidy_log" 2>&1 ||
  { grep -E '(warning|error):' "$tidy_log" | sort -u; exit 1; }

echo "== cppcheck"
cppcheck --std=c++20 --language=c++ --library=posix --error-exitcode=1 --quiet --inline-suppr \
  --enable=warning,performance,portability,style \
  --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
  -I src/solver/include -I src/solver -I src/text -I src/console -I testkit/include -I tests -D__linux__ \
  src testkit tools bench fuzz tests/support
