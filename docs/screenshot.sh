#!/usr/bin/env bash
# Makes docs/screenshot.png from the real programs, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake --build build --target ServerDorvex screenshot
cd game
. "$root/scripts/server-log.sh"
log=$(mktemp)
"$root/build/bin/ServerDorvex" --headless --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
if ! port=$(wait_for_listening "$log" "$server"); then
  echo "screenshot.sh: the server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$root/build/bin/screenshot" --port "$port" --out "$root/docs/screenshot.png"
