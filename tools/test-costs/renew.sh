#!/usr/bin/env bash
# Copies the running times ctest kept in build/release and build/asan (after tools/test.sh or a
# ctest run of each preset) into tools/test-costs/, keeping the tests that take at least a quarter
# of a second: the ones whose start matters when the run is spread over two processors.
set -euo pipefail
cd "$(dirname "$0")/../.."
for preset in release asan; do
  kept=build/$preset/Testing/Temporary/CTestCostData.txt
  [ -f "$kept" ] || { echo "no $kept: run ctest --preset $preset first" >&2; exit 1; }
  # Lines "name runs seconds" up to the "---" that starts the list of failed tests; the list stays empty.
  awk '$0 == "---" { exit } NF == 3 && $3 >= 0.25' "$kept" | sort -k3,3 -g -r > "tools/test-costs/$preset.txt"
  echo "---" >> "tools/test-costs/$preset.txt"
  echo "tools/test-costs/$preset.txt: $(( $(wc -l < "tools/test-costs/$preset.txt") - 1 )) tests"
done
