#!/usr/bin/env bash
# The programs cross-built for other machines, run there under emulation
# (32-bit x86 on this machine's own x87): their bytes must be those of this
# machine's x86-64 hardware build, and their faults must end with the same
# codes and text.
#   tests/cross_check.sh [x86-64 build dir] [cross build dir...]
# Each cross build dir holds the file `emulator` that its configuration
# writes: the command that runs its programs here.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/default}
shift || true
[ $# -gt 0 ] || set -- build/i686 build/armhf build/riscv64 build/ppc64le build/s390x build/aarch64

# 20000 reports of 1090 bytes each; the pipe then closes on the writer.
reports=20000
report_bytes=$((reports * 1090))

# The faults that every machine raises: through Extended (trapped by the x87,
# detected by the software one), memory, instructions.
common_faults=(divide overflow invalid root access stack illegal breakpoint bus no-memory)
# Those of the machine's own arithmetic, which traps on a few machines only:
# double arithmetic traps where the SSE unit computes it; integer division
# by zero traps on x86 and IBM Z.  Elsewhere the fault program goes on to
# its normal end, and that is checked too.
own_faults() {  # machine name
  case $1 in
    i686) echo "sse-divide integer-divide" ;;
    s390x) echo "integer-divide" ;;
    *) echo "" ;;
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checks=0 failures=0
pass() { checks=$((checks + 1)); echo "  same: $1"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "  DIFFERENT: $1"; }

"$native/gaussmesh/gaussmesh" >"$work/native-gaussmesh"
"$native/hexcheck/hexcheck" </dev/null | head -c "$report_bytes" >"$work/native-hexcheck" || true
fault_text() {  # output file: the text without carriage returns and the address
  tr -d '\r' <"$1" | sed 's/ at [0-9A-F]\{8\}$//'
}
declare -A native_code
for mode in "${common_faults[@]}" sse-divide integer-divide; do
  code=0
  "$native/tests/fault_program" "$mode" >"$work/native-$mode" || code=$?
  native_code[$mode]=$code
done

for cross in "$@"; do
  machine=$(basename "$cross")
  mapfile -t emulate <"$cross/emulator"
  echo "$machine (${emulate[*]}):"
  emulate=(timeout 300 "${emulate[@]}")  # a slip that loops fails too
  summary=()

  "${emulate[@]}" "$cross/gaussmesh/gaussmesh" >"$work/cross-gaussmesh"
  if cmp -s "$work/native-gaussmesh" "$work/cross-gaussmesh"; then
    pass "gaussmesh, all $(wc -c <"$work/native-gaussmesh") bytes"
    summary+=("gaussmesh")
  else
    fail "gaussmesh"
    cmp "$work/native-gaussmesh" "$work/cross-gaussmesh" | head -n 3 || true
  fi

  "${emulate[@]}" "$cross/hexcheck/hexcheck" </dev/null | head -c "$report_bytes" \
    >"$work/cross-hexcheck" || true
  if cmp -s "$work/native-hexcheck" "$work/cross-hexcheck" &&
    [ "$(wc -c <"$work/cross-hexcheck")" -eq "$report_bytes" ]; then
    pass "hexcheck, the first $reports reports ($report_bytes bytes)"
    summary+=("$reports reports")
  else
    fail "hexcheck, the first $reports reports"
    cmp "$work/native-hexcheck" "$work/cross-hexcheck" | head -n 3 || true
  fi

  # Writes past the file size limit: a refused write (27), never a kill,
  # the file holding exactly the text up to the limit.  The limit of 101
  # blocks of 1024 bytes (bash's unit) lies inside hexcheck's second 64 KiB
  # block, whose first write is then short.
  limited_ok=1
  for limited in "gaussmesh 0" "hexcheck 101"; do
    read -r program blocks <<<"$limited"
    code=0
    (ulimit -f "$blocks" && exec "${emulate[@]}" "$cross/$program/$program" </dev/null \
      >"$work/cross-limited") || code=$?
    if [ "$code" -ne 27 ] || [ "$(wc -c <"$work/cross-limited")" -ne $((blocks * 1024)) ] ||
      ! cmp -s -n $((blocks * 1024)) "$work/cross-limited" "$work/native-$program"; then
      fail "$program past a file size limit of $((blocks * 1024)) bytes ended with $code"
      limited_ok=0
    fi
  done
  [ "$limited_ok" -eq 1 ] && pass "both programs past a file size limit end with 27, the text up to it kept" &&
    summary+=("size limits")

  codes=()
  for mode in "${common_faults[@]}" $(own_faults "$machine"); do
    first=0 second=0
    "${emulate[@]}" "$cross/tests/fault_program" "$mode" >"$work/cross-fault" || first=$?
    "${emulate[@]}" "$cross/tests/fault_program" "$mode" >"$work/again-fault" || second=$?
    if [ "${native_code[$mode]}" -ne 0 ] && [ "$first" -eq "${native_code[$mode]}" ] &&
      [ "$(fault_text "$work/native-$mode")" = "$(fault_text "$work/cross-fault")" ]; then
      # The address belongs to each machine's code, but is the same on every
      # run, and lies within the program's image (an emulator may load
      # everything at the same place on every run).
      address=$((16#$(tr -d '\r' <"$work/cross-fault" | tail -n 1 | sed 's/.* at //')))
      # A recursion meets the end of the stack at a depth, and so at an
      # instruction, that depends on where the system placed the stack.
      if [ "$second" -ne "$first" ] ||
        { [ "$mode" != stack ] && ! cmp -s "$work/cross-fault" "$work/again-fault"; }; then
        fail "fault '$mode': the address moved between two runs"
      elif [ "$address" -ge "$(stat -c %s "$cross/tests/fault_program")" ]; then
        fail "fault '$mode': the address $(printf %X "$address") lies outside the program"
      else
        pass "fault '$mode' ends with $first, the same address on two runs, within the program"
        codes+=("$mode $first")
      fi
    else
      fail "fault '$mode': x86-64 ${native_code[$mode]}, $machine $first"
      tr -d '\r' <"$work/cross-fault" | tail -n 2
    fi
  done
  quiet=()
  for mode in sse-divide integer-divide; do
    case " $(own_faults "$machine") " in *" $mode "*) continue ;; esac
    code=0
    "${emulate[@]}" "$cross/tests/fault_program" "$mode" >"$work/cross-fault" || code=$?
    if [ "$code" -eq 0 ] && tr -d '\r' <"$work/cross-fault" | grep -q ' not reached$'; then
      pass "'$mode' does not trap here: the normal end"
      quiet+=("$mode")
    else
      fail "'$mode' was expected not to trap here, ended with $code"
    fi
  done
  echo "  $machine: same bytes: ${summary[*]}; same faults: ${codes[*]};" \
    "no trap: ${quiet[*]:-none}"
done

echo "cross-check: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
