#!/usr/bin/env bash
# Counts the instructions of a fixed engine workload under callgrind and compares them with the
# stored baseline; fails on a rise of more than 3 %. The count depends on the compiler and the build
# type: the baseline holds a Release build of the Debian toolchain. --update stores a new baseline.
# Usage: bench/engine-callgrind.sh <build dir configured with -DVELTRA_BENCH=ON> [--update]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?build directory}"
baseline="$here/engine-callgrind.baseline"
cmake --build "$build" --target bench_engine_instructions >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" "$build/bench/bench_engine_instructions" >/dev/null 2>&1
count="$(awk '/^totals:/ {print $2}' "$out")"
echo "instructions: $count"
if [ "${2:-}" = "--update" ] || [ ! -f "$baseline" ]; then
  echo "$count" > "$baseline"
  echo "baseline stored"
  exit 0
fi
base="$(cat "$baseline")"
awk -v c="$count" -v b="$base" 'BEGIN {
  printf "baseline: %d, change: %+.2f %%\n", b, 100 * (c - b) / b
  exit (c > b * 1.03) ? 1 : 0
}'
