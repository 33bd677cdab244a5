#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# Short fuzzing runs, then the tests again under ASan and UBSan. CI runs both;
# DORVEX_QUICK=1 skips them for a fast local loop.
if [ "${DORVEX_QUICK:-0}" != 1 ]; then
  ./scripts/fuzz.sh
  ./scripts/sanitize.sh
fi
