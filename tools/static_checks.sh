#!/usr/bin/env bash
# clang-format and clang-tidy over the project's own code, with the checked-in
# .clang-format and .clang-tidy.  Needs the compile commands of the clang
# build (preset asan) and, for the benchmarks, of the default build.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "clang-format: clean"

for database in build/asan build/default; do
  [ -f "$database/compile_commands.json" ] || { echo "no $database/compile_commands.json"; exit 1; }
done
jobs=$(nproc)
tidy() {  # compile database, files...
  local database=$1
  shift
  printf '%s\n' "$@" | xargs -P "$jobs" -n 1 clang-tidy -p "$database" --quiet 2>/dev/null
}
report=$(mktemp)
tidy build/asan $(git ls-files 'geometry/*.cpp' 'hexcheck/*.cpp' 'gaussmesh/*.cpp' \
  'tests/*.cpp' 'tests/support/*.cpp' 'fuzz/*.cpp') >"$report" || true
tidy build/default $(git ls-files 'bench/*.cpp' 'examples/*.cpp') >>"$report" || true
if grep -E 'warning:|error:' "$report"; then
  echo "clang-tidy: findings above"
  rm -f "$report"
  exit 1
fi
rm -f "$report"
echo "clang-tidy: clean"
