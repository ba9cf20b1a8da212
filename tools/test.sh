#!/usr/bin/env bash
# Installs what is missing, builds, checks the content and runs the whole test suite: once in
# Release and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
echo "== release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
echo "== content check"
build/release/tetherblade --check-content
echo "== release tests"
ctest --preset release -j "$jobs"
echo "== sanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== sanitizer tests"
ctest --preset asan -j "$jobs"
tools/soak.sh
echo "== fuzzing (a minute per target)"
tools/fuzz.sh 60
