#!/usr/bin/env bash
# Installs what is missing, builds, checks the content and runs the whole test suite: once in
# Release and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Each stage ends with a line of its wall-clock and processor time (user + system of everything it
# ran), and the run ends with a table of them, so a CI log shows where the time goes.
set -euo pipefail
cd "$(dirname "$0")/.."

# The processor time (user + system) of every finished child of this script so far, in seconds.
# Read from /proc, since `times` in a command substitution would report the subshell's children.
ticks=$(getconf CLK_TCK)
cpu_seconds() {
  awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%d", ($14 + $15) / t }' "/proc/$$/stat"
}
stage_name="" stage_wall=0 stage_cpu=0 summary="" run_start=$SECONDS
end_stage() {
  [ -n "$stage_name" ] || return 0
  local wall=$(( SECONDS - stage_wall )) cpu=$(( $(cpu_seconds) - stage_cpu ))
  echo "-- $stage_name: ${wall} s wall, ${cpu} s processor"
  summary+=$(printf '\n  %-22s %6d s wall %7d s processor' "$stage_name" "$wall" "$cpu")
  stage_name=""
}
stage() {  # title
  end_stage
  stage_name=$1 stage_wall=$SECONDS stage_cpu=$(cpu_seconds)
  echo "== $1 ($(date +%H:%M:%S))"
}
finish() {
  local status=$?
  end_stage
  echo "== times ($(nproc) processors)${summary}"
  printf '  %-22s %6d s wall %7d s processor\n' total $(( SECONDS - run_start )) "$(cpu_seconds)"
  exit $status
}
trap finish EXIT

# ctest -j starts the tests it knows to be slow first, from the running times it keeps in the build
# tree. A fresh clone has none, so it starts from the ones in tools/test-costs/ (measured under
# tools/test.sh; a test they do not list is taken as quick); from then on ctest keeps its own.
# Renew them with tools/test-costs/renew.sh after a run when slow tests are added.
seed_test_costs() {  # preset
  local kept=build/$1/Testing/Temporary/CTestCostData.txt
  [ -f "$kept" ] || { mkdir -p "${kept%/*}" && cp "tools/test-costs/$1.txt" "$kept"; }
}

stage deps
tools/deps.sh
jobs=$(nproc)
stage "release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
stage "content check"
build/release/tetherblade --check-content
stage "release tests"
seed_test_costs release
ctest --preset release -j "$jobs"
stage "sanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
stage "sanitizer tests"
seed_test_costs asan
ctest --preset asan -j "$jobs"
stage soak
tools/soak.sh
stage fuzzing
echo "(a minute per target)"
tools/fuzz.sh 60
