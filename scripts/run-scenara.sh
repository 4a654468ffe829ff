#!/usr/bin/env bash
# Sets up, builds and starts Scenara, the model viewer; the first argument names a model file to open.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target scenara
exec build/viewer/scenara/scenara "$@"
