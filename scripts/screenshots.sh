#!/usr/bin/env bash
# Pictures every registered window into a folder (default build/screenshots), one PNG each.
# Exits non-zero when a window cannot be made.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${VELTRA_BUILD_DIR:-build}"
folder="${1:-$build/screenshots}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j 4 --target veltra_screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" "$build/tools/screenshots/veltra_screenshots" "$folder"
echo "Screenshots written to $folder"
