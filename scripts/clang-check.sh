#!/usr/bin/env bash
# Compiles every translation unit of the tree in build/ with clang++ as well,
# syntax and warnings only (-fsyntax-only, the same flags and -Werror), so
# that code only g++ accepts is caught here: a full clang build costs about
# half again as long. Needs build/compile_commands.json (test.sh configures
# it) and the sources Qt's moc generates there (after a build).
# Without clang++ it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang-check: clang++ not found, skipped"
  exit 0
fi
commands=build/compile_commands.json
if [ ! -f "$commands" ]; then
  echo "clang-check: no $commands; configure build/ with CMAKE_EXPORT_COMPILE_COMMANDS=ON first" >&2
  exit 1
fi

# Each command as clang++ would run it: no object written.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
jq -r '.[] | .command | sub("^[^ ]+ "; "clang++ ") | sub(" -o [^ ]+"; "") | sub(" -c "; " ") + " -fsyntax-only"' \
  "$commands" >"$list"
count=$(wc -l <"$list")
cd build
if ! xargs -d '\n' -P "$(nproc)" -I{} sh -c '{}' <"$list"; then
  echo "clang-check: clang++ refused the code above" >&2
  exit 1
fi
echo "clang-check: $count translation units ok"
