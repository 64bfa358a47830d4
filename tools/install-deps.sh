#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Installs nothing when all is there; needs root otherwise.
#
#   tools/install-deps.sh           everything tests/run-all.sh uses
#   tools/install-deps.sh program   only what building the program needs
set -euo pipefail

program=(
  cmake g++ make ninja-build                    # the build
  libcli11-dev                                  # command-line options (header-only)
  rapidjson-dev                                 # the answers' JSON, --json (header-only)
)
developer=(
  libgtest-dev libgmock-dev libbenchmark-dev    # tests and benchmarks
  clang libclang-rt-14-dev                      # the clang build and its fuzzer and sanitizer runtimes
  clang-format clang-tidy cppcheck              # lint
  dpkg-dev lintian groff-base man-db            # the Debian package and its manual page
  zsh fish                                      # the shell completion scripts, checked in those shells
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 googletest wine wine64   # the Windows builds and Wine
  emscripten nodejs chromium                    # the page and the module, and their tests in a browser
  node-typescript                               # the module's TypeScript declarations, checked by tsc
  esbuild                                       # bundles the page's script from its modules (src/web/page)
  firefox-esr                                   # the page played in a second browser (tests/web/play.test.mjs)
)
# npm, for the web tests' packages, unless Node came with its own (NodeSource's
# nodejs does, and conflicts with Debian's npm).
command -v npm >/dev/null || developer+=(npm)
case "${1:-all}" in
  program) packages=("${program[@]}") ;;
  all) packages=("${program[@]}" "${developer[@]}") ;;
  *) echo "usage: tools/install-deps.sh [program]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]} (run this script as root to install them)" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
