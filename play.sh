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

. "$root/scripts/server-log.sh"
log="$root/build/server.log"
"$root/build/bin/ServerDorvex" --headless >"$log" 2>&1 &
server=$!
# The server ends when the client does, however the client ends.
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
if ! port=$(wait_for_listening "$log" "$server"); then
  echo "The server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "Server: listening on port $port (log in build/server.log)"
"$root/build/bin/ClientDorvex" "$@"
