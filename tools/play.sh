#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Without a display it says so and runs
# a short headless demo instead. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tetherblade
exe=build/release/tetherblade
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running a short headless demo instead."
  exec "$exe" --demo "$@"
fi
exec "$exe" "$@"
