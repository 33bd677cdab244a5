#!/usr/bin/env bash
# Installs the Debian 12 packages Dorvex needs to build and play; with --test,
# also those the tests, the benchmarks, fuzzing and the sanitizer run need.
# A quick no-op when everything is already there.
set -euo pipefail

PACKAGES=(
  g++
  cmake
  ninja-build
  pkg-config
  qt6-base-dev
  # Game pads and the sound device.
  libsdl2-dev
  # ALSA's messages are kept off the terminal while SDL looks for a device.
  libasound2-dev
  # lrelease, for the translations.
  qt6-l10n-tools
  fonts-dejavu-core
  fonts-dejavu-extra
)
TEST_PACKAGES=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # The game window under a real X server (full_screen_tests, presentload),
  # and real keys sent through it (frame_rate_tests, presentload --keys).
  xvfb
  x11-utils
  xdotool
  # A private sound server with a null sink and its recorder (sound_process_tests).
  pulseaudio
  pulseaudio-utils
  # Fuzzing (clang's libFuzzer and sanitizer runtimes), the sanitizer run and the clang++ check.
  clang
  libclang-rt-14-dev
  jq
)
case "${1:-}" in
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "Need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
