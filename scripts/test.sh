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

# The code that takes untrusted input runs its tests once more under AddressSanitizer and UBSan: the
# data-file readers of the core, the special functions (degrees and orders come straight from user
# formulas), the engine (caller callbacks inside its history loop, every session object owned), the
# formula translator (formulas from users and model files), the structured meshing (element and
# node numbers from the objects' meshes), the model files, the fictitious regions (counts and
# arrays from region files) and the problem layer (measuring models and boundary meshes from files).
asan="${build}-asan"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON -DVELTRA_GUI=OFF
cmake --build "$asan" -j "$jobs" --target veltra_core_tests specfun_tests photrak_tests photrak \
  photrak_link_check veltra_formula_tests veltra_geometry_tests veltra_models_tests veltra_regions_tests \
  veltra_problem_tests
export ASAN_OPTIONS=detect_leaks=1
ctest --test-dir "$asan" --output-on-failure -j "$jobs" \
  -L '^(veltra_core_tests|specfun_tests|photrak_tests|veltra_formula_tests|veltra_models_tests|veltra_regions_tests|veltra_problem_tests)$'
ctest --test-dir "$asan" --output-on-failure -j "$jobs" -R '^Mesh\.'
# The surfaces take arrays of coordinates from their callers and lines that may have lost their data.
ctest --test-dir "$asan" --output-on-failure -j "$jobs" \
  -R '^(SurfaceTest|LineSurfacesTest|ParametricSurfacesTest|SurfaceFormulasTest|FormulaSurfaceAttributes|LinesOnSurfacesTest)\.'
# Geometry files that are cut or nest too deep must leave nothing behind.
ctest --test-dir "$asan" --output-on-failure -j "$jobs" -R '^GeomTest\.(AFailedReadTakes|GeneratedObjectsNest)'

# The windows point at problems, models and other forms that can be freed under them (a new
# problem, a close, a notification): their tests run once more under AddressSanitizer, UBSan and
# LeakSanitizer in a GUI build of their own. Only the window test programs are built. The one leak
# kept inside a system library on purpose (D-Bus) is suppressed: scripts/lsan-gui.supp says why.
asan_gui="${build}-asan-gui"
gui_tests=(veltra_core_forms_tests veltra_ui_tests veltra_material_editor_tests veltra_result_dialogs_tests
           veltra_viewer_tests)
cmake -S . -B "$asan_gui" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON -DVELTRA_GUI=ON
cmake --build "$asan_gui" -j "$jobs" --target "${gui_tests[@]}"
gui_labels="^($(IFS='|'; echo "${gui_tests[*]}"))\$"
# The tests that open an OpenGL screen on X keep two small blocks of the GL driver stack whose
# allocation stack cannot be unwound (code without frame pointers, not ours); they run without the
# leak check but still under AddressSanitizer and UBSan.
gl_screen='^(OGLHost|ScreenWindow|ScaleFrame)\.|^ViewerWindow\.(ReadingFitsTheViewToTheModel|ObjectPropertiesInspectEveryObjectUntilTheViewerCloses|ASecondaryViewerFreesItsInspectorOnlyAfterClosing)$'
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/scripts/lsan-gui.supp:print_suppressions=0" \
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$asan_gui" --output-on-failure -j "$jobs" \
  -L "$gui_labels" -E "$gl_screen"
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$asan_gui" --output-on-failure -j "$jobs" -L "$gui_labels" -R "$gl_screen"

# The readers of data files and formulas are fuzzed for a while as well (libFuzzer, clang).
bash scripts/fuzz.sh 30
