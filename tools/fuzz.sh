#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer: the "asan"
# tree, the same one the sanitizer tests and the soak use) and runs each
# for SECONDS (default 60) from the committed seed corpus. Any crash, leak or sanitizer report fails.
# The mutations follow a fixed seed (TB_FUZZ_SEED, default 1), so a run on a slower machine tries a
# prefix of what a longer run here tried. A full-length run: TB_FUZZ_SEED=$RANDOM tools/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(content record protocol commands profile)
cmake --preset asan >/dev/null
names=("${targets[@]^}")
cmake --build --preset asan -j "$(nproc)" --target "${names[@]/#/fuzz_}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "${targets[@]}"; do
  exe=build/asan/fuzz_${target^}
  mkdir -p "$work/$target"
  echo "== fuzz $target for ${seconds}s"
  if ! "$exe" -seed="${TB_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$work/$target-" "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz $target FAILED:"
    tail -n 60 "$work/$target.log"
    mkdir -p build/asan/fuzz-artifacts && cp "$work/$target"-* build/asan/fuzz-artifacts/ 2>/dev/null || true
    status=1
  fi
  grep -E "^Done|stat::number_of_executed_units" "$work/$target.log" | head -n 2 || true
done
exit $status
