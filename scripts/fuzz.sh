#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs
# each for a bounded time on a scratch copy of its seed corpus, so the
# committed corpus never changes. A crash or broken invariant fails the run
# and leaves the input in build-fuzz/crashes/.
#   DORVEX_FUZZ_SECONDS  time per target (default 10)
#   DORVEX_FUZZ_TARGETS  space-separated subset (default: every corpus folder)
# Without clang++ it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipped"
  exit 0
fi

seconds=${DORVEX_FUZZ_SECONDS:-10}
targets=${DORVEX_FUZZ_TARGETS:-$(cd fuzz/corpus && ls)}

# -O1 with line tables: fast to build, still readable stacks.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DDORVEX_FUZZ=ON -DDORVEX_WERROR=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null
cmake --build build-fuzz --target dorvex_fuzzers --parallel "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/crashes
export UBSAN_OPTIONS=print_stacktrace=1

failed=()
for target in $targets; do
  cp -r "fuzz/corpus/$target" "$scratch/$target"
  log="$scratch/$target.log"
  if "build-fuzz/bin/$target" "$scratch/$target" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=10 -artifact_prefix="build-fuzz/crashes/$target-" \
      >"$log" 2>&1; then
    echo "fuzz: $target ok: $(grep -E '^Done [0-9]+ runs' "$log" || tail -1 "$log")"
  else
    echo "fuzz: $target FAILED"
    tail -60 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
