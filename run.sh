#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game on the demo data.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target ostrel demo_data
cd data && exec ../build/ostrel
