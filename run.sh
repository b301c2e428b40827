#!/usr/bin/env bash
# Installs what building and running needs, builds the game in Release and starts it in the
# build's data folder (a copy of data/ with the tables and the archive the build makes), with the
# allocator setting docs/building.md gives for launchers.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target ostrel demo_data
# Huge pages for the allocator, as the installed launcher gives them: a start costs no more
# processor time with them, and fewer page faults (bench/README.md, startup_bench).
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
cd build/data && exec ../ostrel
