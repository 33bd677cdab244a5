#!/usr/bin/env bash
# Builds the programs in Release into build-release/, makes the .deb, unpacks
# it into a temporary root and starts the installed programs from there: the
# server headless, the client offscreen from an empty working directory, so
# both must find their data in the unpacked share/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Without -Werror: GCC 12 at -O3 warns falsely inside the standard library
# (-Wrestrict); the warnings are held to zero by the build in test.sh.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DDORVEX_WERROR=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-release --parallel "$(nproc)" --target ServerDorvex ClientDorvex BotDorvex
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls -t build-release/dorvex_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb -f "$deb" Depends

tmp=$(mktemp -d)
server=
client=
cleanup() {
  for pid in $client $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$tmp/root"
for f in game/sounds/*.wav; do
  [ -f "$tmp/root/usr/share/dorvex/sounds/$(basename "$f")" ] || { echo "package-check: $f is not packaged" >&2; exit 1; }
done
for code in en ru; do
  [ -f "$tmp/root/usr/share/dorvex/translations/dorvex_$code.qm" ] ||
    { echo "package-check: dorvex_$code.qm is not packaged" >&2; exit 1; }
done
# The service unit as packaged, its paths filled in: systemd's exposure
# score, held at 1.5 or below (10 is none of the hardening).
unit="$tmp/root/usr/lib/systemd/system/dorvex-server.service"
[ -f "$unit" ] || { echo "package-check: the service unit is not packaged" >&2; exit 1; }
if command -v systemd-analyze >/dev/null; then
  if ! systemd-analyze security --offline=true --threshold=15 --no-pager "$unit" >"$tmp/security.txt" 2>&1; then
    echo "package-check: the service unit is exposed more than it should be:" >&2
    cat "$tmp/security.txt" >&2
    exit 1
  fi
  grep "Overall exposure level" "$tmp/security.txt"
else
  echo "package-check: no systemd-analyze here, the service unit's hardening is not scored"
fi
mkdir "$tmp/empty"
bin="$tmp/root/usr/bin"
for p in ServerDorvex ClientDorvex BotDorvex; do
  "$bin/$p" --version >/dev/null
  # The installed translations are found: Russian usage, and nothing said missing.
  if ! "$bin/$p" --help --lang ru 2>"$tmp/lang.err" | grep -q "^Использование: $p" || [ -s "$tmp/lang.err" ]; then
    echo "package-check: the installed $p did not speak Russian:" >&2
    cat "$tmp/lang.err" >&2
    exit 1
  fi
done

. "$root/scripts/server-log.sh"
(cd "$tmp/empty" && exec "$bin/ServerDorvex" --headless --port 0 --no-discovery) >"$tmp/server.log" 2>&1 &
server=$!
if ! port=$(wait_for_listening "$tmp/server.log" "$server"); then
  echo "package-check: the installed server did not start:" >&2
  cat "$tmp/server.log" >&2
  exit 1
fi

# A missing data folder is said on stderr; none may be said here.
(cd "$tmp/empty" && QT_QPA_PLATFORM=offscreen exec "$bin/ClientDorvex" --windowed --port "$port") \
  >"$tmp/client.log" 2>&1 &
client=$!
sleep 2
if ! kill -0 "$client" 2>/dev/null; then
  echo "package-check: the installed client ended early:" >&2
  cat "$tmp/client.log" >&2
  exit 1
fi
if grep -q -e "folder in any of" -e "skipped:" "$tmp/client.log" "$tmp/server.log"; then
  echo "package-check: the installed programs did not find their data:" >&2
  cat "$tmp/client.log" "$tmp/server.log" >&2
  exit 1
fi
echo "package-check: the installed server (port $port) and client run"
