#!/usr/bin/env bash
# Builds and runs every test, installing what is missing first. This is what
# CI runs; each step stops the run on its first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

echo "== build with warnings as errors, run the test suite"
cmake --workflow --preset ci
