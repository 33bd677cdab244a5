#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --test

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVEX_WERROR=ON -DBUILD_TESTING=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build --parallel "$(nproc)"
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# Every source through clang++ too, the .deb built and its programs started
# from an unpacked copy, short fuzzing runs, then the tests again under ASan
# and UBSan. CI runs all four; DORVEX_QUICK=1 skips them for a fast local loop.
if [ "${DORVEX_QUICK:-0}" != 1 ]; then
  ./scripts/clang-check.sh
  ./scripts/package-check.sh
  ./scripts/fuzz.sh
  ./scripts/sanitize.sh
fi
