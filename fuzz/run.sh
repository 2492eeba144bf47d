#!/usr/bin/env bash
# Each fuzz target for a bounded time from its corpus; new inputs go to a
# scratch folder, and a failing input is left in the current folder.
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
seconds=${2:-60}
for name in line_reader real_form; do
  scratch=$(mktemp -d)
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    "$scratch" "fuzz/corpus/$name" >"$scratch.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|==|SUMMARY)' "$scratch.log" || true
  rm -rf "$scratch" "$scratch.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$name failed"
    exit 1
  fi
  echo "fuzz_$name: no failure in $seconds s"
done
