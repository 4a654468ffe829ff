#!/usr/bin/env bash
# Sets up, builds everything the tests need and runs every test. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Each phase says when it starts, so that a CI log shows where the time goes: the wall time and,
# since a shared machine may be loaded by others, the processor time the steps took so far.
# (times runs in this shell, not in a subshell, to see the steps' time.)
times_file="$(mktemp)"
phase() {
  times >"$times_file"
  printf '\n== test.sh: %s (at %dm%02ds; processor time so far, user and system: %s)\n' \
    "$1" $((SECONDS / 60)) $((SECONDS % 60)) "$(tail -n 1 "$times_file")"
}

# One X server for every window test, stopped however the script ends. It picks its own display
# number and reports it (-displayfd): a number chosen before the server starts (xvfb-run -a) can be
# taken by another X server on the machine in the meantime. -noreset: a server that resets when its
# last client leaves refuses the clients that connect during the reset, and parallel window tests
# come and go all the time.
xdisplay_file="$(mktemp)"
xvfb_pid=""
# A session bus of their own beside that server. A window's text or state change asks Qt's accessibility
# bridge whether a screen reader listens, and the bridge asks the session bus: where there is none,
# libdbus tries to launch one, and the connection's thread it leaves is caught at the process's exit
# holding its blocks (the leak check of the sanitizer run then fails a sound test, a few runs in a
# hundred). Found, the bus answers that nothing listens.
bus_file="$(mktemp)"
bus_pid=""
# The sanitizer build and the include check run beside the tests, at the lowest priority, so that
# they take only what the tests leave. Each runs in a session of its own (setsid), so that a run that
# ends early stops it with every compiler it started. Where the kernel groups the processes of a
# session for its scheduler (autogroup), a new session would get as much processor time as all the
# tests together, whatever the priority of its processes: the group takes the lowest priority too.
asan_build_pid=""
asan_build_log=""
check_pid=""
check_log=""
# beside <command>... and to_the_fore <pid>: scripts/beside.sh.
# shellcheck source=beside.sh
source "$root/scripts/beside.sh"
stop_beside() {
  if [ -n "$1" ]; then
    kill -- "-$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
stop_x() {
  stop_beside "$asan_build_pid"
  stop_beside "$check_pid"
  local pid
  for pid in "$xvfb_pid" "$bus_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -f "$xdisplay_file" "$bus_file" "$times_file" "$check_log" "$asan_build_log"
}
trap stop_x EXIT
# A script that is interrupted ends through exit, so that the server is stopped then as well.
trap 'exit 1' INT TERM HUP
# await_told <pid> <file> <what>: waits until the process started in the background (whose errors go to
# <file>.log) has told what it chose on <file>; ends the script where it ended first.
await_told() {
  for _ in $(seq 600); do
    if [ -s "$2" ]; then
      rm -f "$2.log"
      return 0
    fi
    if ! kill -0 "$1" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "test.sh: $3 did not start:" >&2
  cat "$2.log" >&2 || true
  rm -f "$2.log"
  exit 1
}
start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$xdisplay_file" 2>"$xdisplay_file.log" &
  xvfb_pid=$!
  await_told "$xvfb_pid" "$xdisplay_file" "the X server for the window tests"
  xdisplay=":$(head -n 1 "$xdisplay_file")"
}
# The bus tells its address once it listens (--print-address); the window tests and every program they
# start find it in DBUS_SESSION_BUS_ADDRESS.
start_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$bus_file" 2>"$bus_file.log" &
  bus_pid=$!
  await_told "$bus_pid" "$bus_file" "the session bus for the window tests"
  DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$bus_file")"
  export DBUS_SESSION_BUS_ADDRESS
}

phase "installing what is missing"
bash scripts/install-deps.sh

jobs="$(nproc)"
build="${VELTRA_BUILD_DIR:-build}"

# Both builds below compile the same code, so they are made quicker the same way, without changing
# what they build: each target's sources are compiled in batches of 32 (a unity build: the headers
# and templates that sources share are compiled, and the templates optimised, once a batch; batches
# of 16 took a third less processor time than CMake's 8, and batches of 32 a twelfth less than 16
# with g++, a twentieth with clang; 64 saved no more with clang), linked by lld,
# and the compiler collects its garbage only once it holds 1 GB (by default it collects from 128 MB
# on, several times in a large batch) and takes its memory in huge pages where the kernel offers
# them (a large batch otherwise spends a tenth of its time in page faults, a source compiled on its
# own a fifth): malloc's through a glibc tunable, the garbage-collected heap's, which g++ maps
# itself, through a library the compiler runs with (-wrapper: the compiler's own processes only, not
# the test programs the build lists tests from).
mkdir -p "$build"
huge_pages="$(cd "$build" && pwd)/compiler-huge-pages.so"
cc -O2 -Wall -Wextra -shared -fPIC -o "$huge_pages" scripts/compiler-huge-pages.c -ldl
quick_build=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=32 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
             "-DCMAKE_CXX_FLAGS=--param=ggc-min-heapsize=1048576 --param=ggc-min-expand=400 -wrapper env,LD_PRELOAD=$huge_pages")
huge_malloc=glibc.malloc.hugetlb=1
build_quickly() { GLIBC_TUNABLES=$huge_malloc cmake --build "$@"; }

# The code that takes untrusted input runs its tests once more under AddressSanitizer and UBSan: the
# data-file readers of the core, the special functions (degrees and orders come straight from user
# formulas), the engine (caller callbacks inside its history loop, every session object owned), the
# formula translator (formulas from users and model files), the geometry objects and the structured
# meshing (objects read from files, built on one another, freed in the right order; element and
# node numbers from the objects' meshes), the model files, the result export (the FEM file written
# from result sets of every kind), the fictitious regions (counts and arrays from region files) and
# the problem layer (measuring models and boundary meshes from files).
# The windows point at problems, models and other forms that can be freed under them (a new
# problem, a close, a notification, a free on a worker): their tests run once more too, with
# LeakSanitizer, the main window's among them. One sanitizer build with the windows serves both;
# only these test programs (and the programs they start) are built in it.
asan="${build}-asan"
plain_tests=(veltra_core_tests specfun_tests photrak_tests veltra_formula_tests veltra_models_tests
             veltra_result_export_tests veltra_regions_tests veltra_problem_tests)
gui_tests=(veltra_core_forms_tests veltra_ui_tests veltra_material_editor_tests veltra_result_dialogs_tests
           veltra_viewer_tests veltra_app_tests)
labels() { echo "^($(IFS='|'; echo "$*"))\$"; }

phase "sanitizer build ($asan, clang, Debug at -O1, AddressSanitizer and UBSan, with the fuzz targets), beside the build and the tests of $build"
# A sanitizer's report names files and lines, which line tables give: full debug information
# would cost about a third of this build's compile time for nothing the reports show.
# Unoptimised code under the sanitizers ran the tests several times slower than -O1 does, and the
# sanitizer tests are the longest phase; -O1 keeps every check and the reports' lines (assertions
# stay on: no NDEBUG). The test programs' own sources stay unoptimised, as in the first build, for
# the compile time they would cost.
# The build is clang's, so that the libFuzzer targets of fuzz/ are built in it as well and the
# fuzzing below needs no build of its own: the layers they read carry the fuzzer's coverage
# instrumentation besides the sanitizers (fuzz/FuzzTargets.cmake). clang takes its memory from
# malloc, which the glibc tunable gives huge pages; g++'s own parameters and wrapper are not its.
clang_quick_build=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=32 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
                   -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
asan_configure=(-S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
                -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DVELTRA_TEST_COMPILE_OPTIONS=-O0 -DVELTRA_SANITIZE=ON -DVELTRA_FUZZ=ON
                -DVELTRA_GUI=ON "${clang_quick_build[@]}")
asan_targets=("${plain_tests[@]}" veltra_geometry_tests photrak photrak_link_check "${gui_tests[@]}" veltra_fuzz_targets)
# The sanitizer build is configured and built beside everything else from the start: the first build
# leaves processors idle while it is configured (one process) and while its last sources and links
# wait for one another, and the optimised build's tests leave processors idle while their windows
# wait for timers, the X server and window managers, and most of all while the tests that must run
# alone run.
asan_build_log="$(mktemp)"
# (bash -c <script> <name> <build dir> <jobs> <number of targets> <target>... <configure argument>...)
CC=clang CXX=clang++ GLIBC_TUNABLES=$huge_malloc beside bash -c \
  'dir=$1 jobs=$2 targets=$3; shift 3; cmake "${@:targets+1}" && cmake --build "$dir" -j "$jobs" --target "${@:1:targets}"' \
  sanitizer-build "$asan" "$jobs" "${#asan_targets[@]}" "${asan_targets[@]}" "${asan_configure[@]}" \
  >"$asan_build_log" 2>&1 &
asan_build_pid=$!

# The first build: every test program and what its tests start (target veltra_tests), optimised.
# Line tables are enough for a failing test's backtrace; full debug information costs about a third
# of the compile time. g++ still tracks where each local variable lives through the optimised code
# when it writes line tables only, which describe no variable: a fifth of an optimised batch's
# compile time, for the same code and the same line tables. The test programs' own sources are
# compiled without optimisation: they took half the compile time, a third of it for optimising. The product's own sources stay optimised, but
# not every function their code runs in a test program: an inline or template function that a test
# source uses too is compiled in both, and the linker keeps the first copy it meets, the test's
# unoptimised one, which the product's code then calls wherever the optimiser did not inline it.
phase "build ($build, RelWithDebInfo)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -fno-var-tracking -fno-var-tracking-assignments -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -fno-var-tracking -fno-var-tracking-assignments -DNDEBUG" \
  -DVELTRA_TEST_COMPILE_OPTIONS=-O0 "${quick_build[@]}"
build_quickly "$build" -j "$jobs" --target veltra_tests

phase "tests ($build)"
start_x
start_bus
# The window tests run on our own X server, where nothing keeps the input focus from a window that
# asks for it: a test that needs the focus fails there instead of skipping.
export VELTRA_OWN_X_SERVER=1
# Several tests of a program run in one process (scripts/run-tests-in-shards.py): one process a test
# took five times the processor time. What each test took is kept, to deal the sanitizer run's shards.
costs="$build/Testing/ShardCosts.txt"
DISPLAY="$xdisplay" python3 scripts/run-tests-in-shards.py "$build" "$jobs" --record-costs "$costs"

phase "the sanitizer build ends"
to_the_fore "$asan_build_pid"
asan_status=0
wait "$asan_build_pid" || asan_status=$?
asan_build_pid=""
cat "$asan_build_log"
if [ "$asan_status" -ne 0 ]; then exit "$asan_status"; fi

# A process spends most of a small test's time starting and ending under the sanitizers (their
# start-up, the leak check at the end): the tests of a test program run in shards of a few dozen,
# each shard one process, side by side (scripts/run-tests-in-shards.py). A shard holds its program's
# tests without the others, so the tests must not lean on the order they run in.
# The shards are dealt by what each test cost in the optimised run above.
sharded() { python3 scripts/run-tests-in-shards.py "$asan" "$jobs" --costs "$costs" "$@"; }

# A unity build compiles a source that forgets a header when another source of its batch includes
# it: every batched source (libraries, programs, tests, fuzz targets) is compiled once on its own, for
# syntax only (no code is generated: a fraction of a build), with its batch's flags and precompiled
# headers, as a plain configure compiles it. The first source of a batch the build compiled is left
# out: nothing came before it. clang's build serves the check: it loads a precompiled header as it
# needs it, where g++ reads the whole of it for every source (the check took 2.3 times the processor
# time with g++'s).
# The window tests below leave processors idle while their windows wait for timers and the X server:
# the check runs beside the sanitizer tests and the fuzzing, at the lowest priority, so that it takes
# only what they leave. clang takes its memory in huge pages too (a third of a check's time otherwise
# went to page faults).
phase "every batched source on its own ($asan, syntax only), beside the sanitizer tests and the fuzzing"
check_log="$(mktemp)"
GLIBC_TUNABLES=$huge_malloc beside python3 scripts/check-includes.py "$asan" "$jobs" \
  >"$check_log" 2>&1 &
check_pid=$!

phase "sanitizer tests without windows ($asan)"
# Memory the tests free stays with the sanitizer's allocator, which by default hands it back to the
# system every few seconds: taken again, each of its pages was faulted in anew (a tenth of the time of
# a window test that writes large stored forms). What the sanitizers check is the same.
kept_memory=allocator_release_to_os_interval_ms=-1
# The geometry's pixel tests draw without X (a surfaceless EGL context).
plain_labels="$(labels "${plain_tests[@]}" veltra_geometry_tests)"
export ASAN_OPTIONS="detect_leaks=1:$kept_memory"
sharded -L "$plain_labels"

# Every window test runs with the leak check, which runs at the process's end, once the application
# and the statics are freed: scripts/lsan-gui.supp says what the system libraries keep past that,
# and why no entry may name Qt or our code.
phase "sanitizer tests of the windows ($asan)"
gui_labels="$(labels "${gui_tests[@]}")"
ASAN_OPTIONS="detect_leaks=1:$kept_memory" LSAN_OPTIONS="suppressions=$root/scripts/lsan-gui.supp:print_suppressions=0" \
  DISPLAY="$xdisplay" sharded -L "$gui_labels"

# The readers of data files and formulas are fuzzed for a while as well (libFuzzer), by the targets
# the sanitizer build made.
phase "fuzzing ($asan)"
VELTRA_FUZZ_BUILD_DIR="$asan" VELTRA_FUZZ_JOBS="${VELTRA_FUZZ_JOBS:-$jobs}" bash scripts/fuzz.sh 30

phase "the check of every batched source on its own ends"
to_the_fore "$check_pid"
check_status=0
wait "$check_pid" || check_status=$?
check_pid=""
cat "$check_log"
rm -f "$check_log"
if [ "$check_status" -ne 0 ]; then exit "$check_status"; fi

phase "done"
