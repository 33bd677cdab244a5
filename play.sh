#!/usr/bin/env bash
# Installs what is missing, builds, and starts a game on this machine.
#   ./play.sh [client options]      a local server (headless) and a client
#   ./play.sh server [--headless]   the server alone, with its window or without
#   ./play.sh client [--windowed]   a client alone, for a server on the LAN
# Client options: --windowed (an 800x600 window), --port N. Both programs run
# in game/, where the images, the maps and settings.txt live.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target ServerDorvex ClientDorvex

cd game
case "${1:-}" in
  server) shift; exec "$root/build/bin/ServerDorvex" "$@" ;;
  client) shift; exec "$root/build/bin/ClientDorvex" "$@" ;;
esac

log="$root/build/server.log"
"$root/build/bin/ServerDorvex" --headless >"$log" 2>&1 &
server=$!
# The server ends when the client does, however the client ends.
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^listening' "$log" 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "The server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
echo "Server: $(grep '^listening' "$log") (log in build/server.log)"
"$root/build/bin/ClientDorvex" "$@"
