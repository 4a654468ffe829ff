#!/usr/bin/env bash
# Sets up, builds and starts VELTRAY; arguments are passed to the program (the first names a file to open).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target veltray
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-veltray: VELTRAY is built (build/app/veltray) but there is no display to show its windows on." >&2
  echo "run-veltray: 'bash scripts/screenshots.sh' pictures the windows without one." >&2
  exit 1
fi
# The program shows its splash picture when it lies in the current folder: start in the program's
# folder, with the paths of existing files made absolute first.
args=()
for arg in "$@"; do
  if [ -e "$arg" ]; then args+=("$(realpath "$arg")"); else args+=("$arg"); fi
done
cd build/app
exec ./veltray "${args[@]}"
