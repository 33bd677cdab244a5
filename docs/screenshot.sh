#!/usr/bin/env bash
# Makes docs/screenshot.png from the real programs, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake --build build --target ServerDorvex screenshot
cd game
log=$(mktemp)
"$root/build/bin/ServerDorvex" --headless --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q '^listening' "$log" && break; sleep 0.1; done
port=$(sed -n 's/^listening on .* port \([0-9]*\)$/\1/p' "$log")
QT_QPA_PLATFORM=offscreen "$root/build/bin/screenshot" --port "$port" --out "$root/docs/screenshot.png"
