#!/usr/bin/env bash
# Sets up, builds and starts VELTRAY; arguments are passed to the program (the first names a file to open).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target veltray
exec build/app/veltray "$@"
