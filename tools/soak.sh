#!/usr/bin/env bash
# Long play under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), with a memory bound.
#   tools/soak.sh          the CI version: 100 battles cycling through every battle scene, then
#                          20,000 frames of random taps on the training room (and on the main menu
#                          when the content has one)
#   tools/soak.sh --full   2,000 battles in TB_SOAK_PROCS processes side by side (default 3), then
#                          100,000 frames of taps on each tapped scene
# Fails on any sanitizer report, on a crash or a non-zero exit, and when a process's resident memory
# at the end exceeds its figure after its first battles (or its first tenth of frames) by more than
# TB_SOAK_GROWTH_PERCENT (default 5) plus TB_SOAK_SLACK_MB (default 16). Logs stay in build/soak/ (build/soak-full/).
#
# Why that bound: once the first battles have filled what a long run keeps (the allocator's pools,
# ASan's quarantine of freed blocks, the text and sprite caches), the resident size of a run without
# a leak moves only by the allocator's fragmentation, a few percent. The absolute slack covers the
# quarantine's churn and pages the kernel has not yet taken back, which do not scale with the run.
# A leak of even a few hundred bytes per frame over 100,000 frames shows up well above both.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
case "${1:-}" in
  --full) full=1 ;;
  "") ;;
  *) echo "usage: tools/soak.sh [--full]" >&2; exit 2 ;;
esac
procs=${TB_SOAK_PROCS:-3}
growth=${TB_SOAK_GROWTH_PERCENT:-5}
slack=${TB_SOAK_SLACK_MB:-16}
if [ $full -eq 1 ]; then
  battles=2000 baseline=100 frames=100000 logs=build/soak-full
else
  # The baseline waits for one whole round of the 44 battle scenes: the first load of each scene
  # raises the high-water mark once, and that is not growth.
  # 20,000 frames of taps: by the tenth of them the taps have led to most battle scenes once.
  procs=1 battles=100 baseline=44 frames=20000 logs=build/soak
fi
# Game seconds per battle. Most arena battles and the quick story levels reach their result screen
# by then; the rest are cut off, which is what a soak wants too: scene after scene loaded and torn down.
max_seconds=60

cmake --preset asan >/dev/null
cmake --build --preset asan -j "${TB_SOAK_JOBS:-3}"
exe=build/asan/tetherblade
rm -rf "$logs"
mkdir -p "$logs"
# Every report goes to a file of its own (sanitizer.<pid>), so a report that does not end the
# process (a leak found at exit) still fails the soak. The quarantine of freed blocks is held to
# 16 MB: the default 256 MB takes some 10,000 frames to fill, and until it is full the resident size
# measures the quarantine, not the game. 16 MB still keeps a freed block poisoned for hundreds of
# frames, far longer than a stale handle in a frame loop lives.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=66:quarantine_size_mb=16:allocator_release_to_os_interval_ms=500:log_path=$logs/sanitizer"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=66:log_path=$logs/sanitizer"
export SDL_AUDIODRIVER=dummy

status=0
fail() { echo "soak FAILED: $*"; status=1; }

# Prints the run's figures and fails it when its memory grew past the bound.
check_memory() {  # name summary.json
  python3 - "$1" "$2" "$growth" "$slack" <<'PY' || fail "$1: memory grew past ${growth}% + ${slack} MB (or no summary)"
import json, sys
name, path, growth, slack = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
s = json.load(open(path))
m = s["memory"]
base, end, peak = m["rss_kb_baseline"], m["rss_kb_end"], m["rss_kb_peak"]
limit = base * (1 + growth / 100) + slack * 1024
where = f"battle {m['baseline_battle']}" if "baseline_battle" in m else f"frame {m['baseline_frame']}"
extra = (f"{s['wins']} won, {s['defeats']} lost, {s['unfinished']} cut off, {s['wall_ms_per_battle'] / 1000:.2f} s/battle"
         if "wins" in s else f"{s['taps']} taps, scenes {s['scenes']}, {s['returns']} returns")
print(f"{name}: rss {base / 1024:.1f} MB after {where}, {end / 1024:.1f} MB at the end "
      f"({m['growth_percent']:+.2f}%), peak {peak / 1024:.1f} MB, limit {limit / 1024:.1f} MB; {extra}")
sys.exit(0 if end <= limit else 1)
PY
}

echo "== soak: $battles battles over every battle scene in $procs process(es), under ASan + UBSan"
start=$SECONDS
pids=()
for ((p = 0; p < procs; ++p)); do
  n=$(( battles / procs + (p < battles % procs ? 1 : 0) ))
  "$exe" --log warn simulate --scenes battle --battles "$n" --memory-baseline "$baseline" \
    --max-seconds "$max_seconds" --seed $(( 1 + p * 100000 )) >"$logs/battles-$p.json" 2>"$logs/battles-$p.log" &
  pids+=($!)
done
for ((p = 0; p < procs; ++p)); do
  if wait "${pids[$p]}"; then check_memory "battles-$p" "$logs/battles-$p.json"
  else fail "battles-$p exited with status $? (log: $logs/battles-$p.log)"; fi
done
echo "battles took $(( SECONDS - start )) s"

for scene in TrainingRoom MainMenu; do
  if ! grep -rqE "\"scene\"[[:space:]]*:[[:space:]]*\"$scene\"" content/scenes; then
    echo "== soak: no scene \"$scene\" in the content yet; its taps are skipped"
    continue
  fi
  echo "== soak: $frames frames of random taps on $scene"
  start=$SECONDS
  if "$exe" --log warn soak-taps --scene "$scene" --frames "$frames" --seed 1 \
       >"$logs/taps-$scene.json" 2>"$logs/taps-$scene.log"; then
    check_memory "taps-$scene" "$logs/taps-$scene.json"
  else
    fail "taps on $scene exited with status $? (log: $logs/taps-$scene.log)"
  fi
  echo "taps took $(( SECONDS - start )) s"
done

if compgen -G "$logs/sanitizer*" >/dev/null; then
  fail "sanitizer reports:"
  for f in "$logs"/sanitizer*; do echo "--- $f"; head -n 40 "$f"; done
fi
[ $status -eq 0 ] && echo "soak OK"
exit $status
