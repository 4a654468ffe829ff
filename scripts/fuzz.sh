#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in a build folder of their own, writes their seed
# corpora and runs each target for the given number of seconds (30 by default). Exits non-zero when a
# target finds a fault; the input that shows it is kept in <build folder>/fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [seconds]        VELTRA_FUZZ_BUILD_DIR picks the build folder (build-fuzz).
#
# A build folder of the whole suite configured with the targets (VELTRA_FUZZ, as the sanitizer build of
# scripts/test.sh is) is used as it is configured: the targets are built there, with its flags.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-30}"
build="${VELTRA_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${VELTRA_FUZZ_JOBS:-4}"
# A fixed seed makes a run repeatable: a run of the same length on a fresh corpus tries the same
# inputs. VELTRA_FUZZ_SEED=0 lets libFuzzer pick one.
seed="${VELTRA_FUZZ_SEED:-1}"

# Compiled in batches of 32 as the main builds are and linked by lld; a finding's
# backtrace needs line tables only. clang takes its memory from malloc, which a glibc tunable gives
# huge pages where the kernel offers them (a sixth of a compile's time otherwise went to page faults).
if [ -f "$build/CMakeCache.txt" ] && grep -qx 'VELTRA_FUZZ:BOOL=ON' "$build/CMakeCache.txt" &&
   ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root/fuzz" "$build/CMakeCache.txt"; then
  echo "fuzz: the targets of $build, as it is configured"
else
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=32 \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
fi
# The build runs a generator compiled with the sanitizers; its leaks are not what is fuzzed here.
ASAN_OPTIONS=detect_leaks=0 GLIBC_TUNABLES=glibc.malloc.hugetlb=1 cmake --build "$build" -j "$jobs" --target veltra_fuzz_targets

programs="$build/fuzz"
corpus="$programs/corpus"
ASAN_OPTIONS=detect_leaks=0 "$programs/fuzz_seeds" "$corpus/formula" "$corpus/datastore"
ASAN_OPTIONS=detect_leaks=0 "$programs/fuzz_model_seeds" "$corpus/models"

declare -A leaks=([formula]=1 [datastore]=1 [models]=1)
# Data files of whole parametric solids run to megabytes; shorter inputs keep the runs many. Model
# and problem files keep the drawn nodes of what they hold: their seeds take up to 300 kB.
declare -A lengths=([formula]=4096 [datastore]=65536 [models]=393216)

# The targets run side by side, as many at a time as the build may use processors; each writes its
# own log, shown when it ends.
fuzz_one() {
  local target="$1" findings="$programs/findings/$1"
  mkdir -p "$findings"
  ASAN_OPTIONS="detect_leaks=${leaks[$target]}" "$programs/fuzz_$target" -max_total_time="$seconds" \
    -seed="$seed" -timeout=30 -rss_limit_mb=2048 -detect_leaks="${leaks[$target]}" -max_len="${lengths[$target]}" \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus/$target" >"$programs/fuzz_$target.log" 2>&1
}
declare -A pids=()
report() {
  local target="$1"
  echo "fuzz: fuzz_$target for ${seconds} s"
  local ended=0
  wait "${pids[$target]}" || ended=$?
  cat "$programs/fuzz_$target.log"
  if [ "$ended" -ne 0 ]; then
    echo "fuzz: fuzz_$target found a fault; the input is in $programs/findings/$target" >&2
    status=1
  fi
}
status=0
targets=(formula datastore models)
started=()
for target in "${targets[@]}"; do
  if [ "${#started[@]}" -ge "$jobs" ]; then
    report "${started[0]}"
    started=("${started[@]:1}")
  fi
  fuzz_one "$target" &
  pids[$target]=$!
  started+=("$target")
done
for target in "${started[@]}"; do report "$target"; done
exit $status
