#!/usr/bin/env bash
# The programs cross-built for 64-bit ARM Linux, where Extended is the
# software one, run under qemu-aarch64: their bytes must be those of this
# machine's x86 hardware build, and their faults must end with the same codes.
#   tests/cross_check.sh [x86 build dir] [aarch64 build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/default}
cross=${2:-build/aarch64}
emulate=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
failures=0

same() {  # name, then the two outputs' files
  if cmp -s "$2" "$3"; then
    echo "same: $1"
  else
    echo "DIFFERENT: $1"
    cmp "$2" "$3" | head -n 3 || true
    failures=$((failures + 1))
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$native/gaussmesh/gaussmesh" >"$work/native-gaussmesh"
"${emulate[@]}" "$cross/gaussmesh/gaussmesh" >"$work/cross-gaussmesh"
same "gaussmesh, all seven lines" "$work/native-gaussmesh" "$work/cross-gaussmesh"

# 1000 reports of 1090 bytes; the pipe then closes on the writer.
"$native/hexcheck/hexcheck" </dev/null | head -c 1090000 >"$work/native-hexcheck" || true
"${emulate[@]}" "$cross/hexcheck/hexcheck" </dev/null | head -c 1090000 >"$work/cross-hexcheck" || true
[ "$(wc -c <"$work/cross-hexcheck")" -eq 1090000 ] || { echo "short hexcheck output"; failures=$((failures + 1)); }
same "hexcheck, the first 1000 reports" "$work/native-hexcheck" "$work/cross-hexcheck"

# The faults both machines can raise (integer division and double
# arithmetic do not trap on ARM; the programs never depend on them).
for mode in divide overflow invalid root access stack illegal breakpoint bus; do
  native_code=0 cross_code=0
  "$native/tests/fault_program" "$mode" >"$work/native-fault" || native_code=$?
  "${emulate[@]}" "$cross/tests/fault_program" "$mode" >"$work/cross-fault" || cross_code=$?
  # The error line's address belongs to each machine's code; the rest is the same.
  native_text=$(tr -d '\r' <"$work/native-fault" | sed 's/ at [0-9A-F]\{8\}$//')
  cross_text=$(tr -d '\r' <"$work/cross-fault" | sed 's/ at [0-9A-F]\{8\}$//')
  if [ "$native_code" -eq "$cross_code" ] && [ "$native_text" = "$cross_text" ] && [ "$native_code" -ne 0 ]; then
    echo "same: fault '$mode' ends with $native_code"
  else
    echo "DIFFERENT: fault '$mode': x86 $native_code, aarch64 $cross_code"
    failures=$((failures + 1))
  fi
done

total=$((2 + 9))
echo "cross-check: $((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
