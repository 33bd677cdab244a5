#!/usr/bin/env bash
# Installs what is missing, builds, and starts a game on this machine.
#   ./play.sh [client options]      a local server (headless) and a client
#   ./play.sh server [--headless]   the server alone, with its window or without
#   ./play.sh client [--windowed]   a client alone, for a server on the LAN
# Client options: --windowed (an 800x600 window), --port N, --scale fit|integer,
# --frames screen|tick (draw at the screen's rate, or only at each tick), --mute
# (no sound this time; M in the game turns sound off or on for good), --name NAME
# (your name in the game, 1-16 characters; the lobby remembers it). With a local
# server, --bots N adds N bots (1..9), split between the teams, or all on one
# with --bots-team 0|1. The programs run in game/, where the images, the maps
# and settings.txt live.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh
# Configure once; later starts only rebuild what changed. The tests need
# tools that playing does not, so a tree configured here leaves them out
# (test.sh turns them back on).
if [ ! -f build/CMakeCache.txt ] || [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build --parallel "$(nproc)" --target ServerDorvex ClientDorvex BotDorvex

cd game
case "${1:-}" in
  server) shift; exec "$root/build/bin/ServerDorvex" "$@" ;;
  client) shift; exec "$root/build/bin/ClientDorvex" "$@" ;;
esac

bots=0
bots_team=auto
server_args=()
client_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bots)
      [[ "${2:-}" =~ ^[1-9]$ ]] || { echo "--bots takes a number from 1 to 9" >&2; exit 2; }
      bots=$2; shift 2 ;;
    --bots-team)
      [[ "${2:-}" =~ ^[01]$ ]] || { echo "--bots-team takes 0 (Terrorists) or 1 (CounterTerrorists)" >&2; exit 2; }
      bots_team=$2; shift 2 ;;
    # The local server listens on the port the client looks for.
    --port)
      [ $# -ge 2 ] || { echo "--port takes a number" >&2; exit 2; }
      server_args+=(--port "$2"); client_args+=(--port "$2"); shift 2 ;;
    *) client_args+=("$1"); shift ;;
  esac
done

. "$root/scripts/server-log.sh"
log="$root/build/server.log"
"$root/build/bin/ServerDorvex" --headless "${server_args[@]}" >"$log" 2>&1 &
server=$!
bots_pid=
# The bots and the server end when the client does, however the client ends;
# the bots first, so that each sends its leave line.
stop() {
  if [ -n "$bots_pid" ]; then
    kill "$bots_pid" 2>/dev/null || true
    wait "$bots_pid" 2>/dev/null || true
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop EXIT
if ! port=$(wait_for_listening "$log" "$server"); then
  echo "The server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "Server: listening on port $port (log in build/server.log)"
if [ "$bots" -gt 0 ]; then
  # With no player in yet, --team auto splits the bots evenly.
  "$root/build/bin/BotDorvex" --count "$bots" --team "$bots_team" --port "$port" >"$root/build/bots.log" 2>&1 &
  bots_pid=$!
  echo "Bots: $bots joining (log in build/bots.log)"
fi
"$root/build/bin/ClientDorvex" "${client_args[@]}"
