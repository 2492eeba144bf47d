#!/usr/bin/env bash
# The library as its users get it: installed from a build, then found by an
# outside project with find_package; and as a subproject of one, through
# add_subdirectory.  Both ways, with g++ and with clang++, the example must
# build, print the expected lines and end with its documented codes.
#   tests/package_check.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 checks=0

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The unit cube, a skewed box, then a flat one and a malformed line.
input='0 0 0 1 0 0 0 1 0 1 1 0 0 0 1 1 0 1 0 1 1 1 1 1
0 0 0 2 0 0 0.5 4 0 2.5 4 0 0 0 8 2 0 8 0.5 4 8 2.5 4 8'
expected='volume  1.00000000000000E+0000
ellipse  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000
volume  6.40000000000000E+0001
ellipse  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000'
flat='0 0 0 1 0 0 0 1 0 1 1 0 0 0 0 1 0 0 0 1 0 1 1 0'

check() {  # name, program
  local out code
  checks=$((checks + 1))
  out=$(printf '%s\n' "$input" | "$2" 2>/dev/null) && code=0 || code=$?
  if [ "$code" -ne 0 ] || [ "$out" != "$expected" ]; then
    echo "FAILED: $1: exit $code"; printf '%s\n' "$out" | head -n 4; failures=$((failures + 1)); return
  fi
  code=0; printf '%s\n%s\n' "$input" "$flat" | "$2" >/dev/null 2>&1 || code=$?
  [ "$code" -eq 3 ] || { echo "FAILED: $1: a singular matrix ends with $code, not 3"; failures=$((failures + 1)); return; }
  code=0; printf '1 2 3\n' | "$2" >/dev/null 2>&1 || code=$?
  [ "$code" -eq 2 ] || { echo "FAILED: $1: a malformed line ends with $code, not 2"; failures=$((failures + 1)); return; }
  echo "passed: $1"
}

for cxx in g++ clang++; do
  cmake -S examples -B "$work/installed-$cxx" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
  cmake --build "$work/installed-$cxx" >/dev/null
  check "installed package, $cxx" "$work/installed-$cxx/hexahedron_volumes"

  cmake -S examples -B "$work/subproject-$cxx" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Release -DREZIREVI_SOURCE="$PWD" >/dev/null
  cmake --build "$work/subproject-$cxx" >/dev/null
  # A subproject builds the library alone: no programs, tests or benchmarks.
  if [ -e "$work/subproject-$cxx/rezirevi/hexcheck" ] || [ -e "$work/subproject-$cxx/rezirevi/tests" ]; then
    echo "FAILED: subproject, $cxx: it built more than the library"; failures=$((failures + 1))
  fi
  check "subproject, $cxx" "$work/subproject-$cxx/hexahedron_volumes"
done

echo "package check: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
