#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan (gcc) into build-asan/ and
# runs them with ctest, leak checking on. By default only the plain-C++ core
# tests, the pixel copies (display) and the real server/lobby tests are built,
# to keep CI within time; DORVEX_SANITIZE_TARGETS=all builds and runs the whole
# suite (it passes too, Qt's GUI tests included, with no leak suppressions).
set -euo pipefail
cd "$(dirname "$0")/.."

default_targets="platform_tests world_tests protocol_tests relay_tests net_tests
  sound_tests display_tests server_process_tests lobby_tests key_repeat_tests bot_fleet_tests"
targets=${DORVEX_SANITIZE_TARGETS:-$default_targets}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 -g1: about half the compile time of -O2 -g, stacks still have lines.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVEX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "$targets" = all ]; then
  cmake --build build-asan --parallel "$(nproc)"
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
  exit 0
fi

# shellcheck disable=SC2086
cmake --build build-asan --parallel "$(nproc)" --target $targets
# Only the tests whose executable is one of the targets built above.
numbers=$(ctest --test-dir build-asan --show-only=json-v1 |
  jq -r --arg targets "$targets" '
    ($targets | split("\\s+"; null) | map(select(length > 0))) as $t
    | .tests | to_entries[]
    | select((.value.command // [])[0] // "" | split("/") | last | IN($t[]))
    | .key + 1' | paste -sd, -)
if [ -z "$numbers" ]; then
  echo "sanitize: no tests found for: $targets" >&2
  exit 1
fi
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" -I "0,0,0,$numbers"
