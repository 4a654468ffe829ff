#!/usr/bin/env bash
# Sets up, builds and starts VELTRAY; arguments are passed to the program (the first names a file to open).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if ! cmake --build build --target help | grep -q '^veltray:'; then
  echo "run-veltray: this checkout has no VELTRAY program yet (the main window is not built); the libraries and their tests are." >&2
  exit 1
fi
cmake --build build -j "$(nproc)" --target veltray
exec build/app/veltray "$@"
