#!/usr/bin/env bash
# Sets up, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh

jobs="$(nproc)"
build="${VELTRA_BUILD_DIR:-build}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The readers of data files take untrusted bytes: run the core tests once more under
# AddressSanitizer and UBSan.
asan="${build}-asan"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON -DVELTRA_GUI=OFF
cmake --build "$asan" -j "$jobs" --target veltra_core_tests
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L veltra_core_tests

# The special functions take degrees and orders straight from user formulas: the same run for them.
cmake --build "$asan" -j "$jobs" --target specfun_tests
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L '^specfun_tests$'

# The engine runs caller callbacks inside its history loop and owns every session object: the same
# run for its sessions, histories and exports.
cmake --build "$asan" -j "$jobs" --target photrak_tests photrak photrak_link_check
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L '^photrak_tests$'

# Formulas come from users and model files: the translator's tests under the sanitizers too.
cmake --build "$asan" -j "$jobs" --target veltra_formula_tests
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L '^veltra_formula_tests$'

# Structured meshing takes element and node numbers from the objects' meshes: its tests under the
# sanitizers too.
cmake --build "$asan" -j "$jobs" --target veltra_geometry_tests
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" -R '^Mesh\.'
