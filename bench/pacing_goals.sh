#!/usr/bin/env bash
# The frame loop's and the start's goals side by side in one run (the figures go to
# bench/README.md):
#   - start to the menu against a bare start, both started as run.sh starts the game (startup_bench,
#     the boot pages cut);
#   - the first 20 s from a fresh profile (first_seconds_bench);
#   - the idle main menu against the bare program (room_bench);
#   - beside three busy loops on the cores the run is given, the program's frames a second against
#     an unpaced build of it, in turns case by case (room_bench: the main menu, the bedroom, rune
#     mahjong).
# Usage: bench/pacing_goals.sh BUILD_DIR [UNPACED_PROGRAM [CORES]]
# UNPACED_PROGRAM is the same program built with the loop's wait for the next refresh taken out
# (only the pacer's 1 ms sleep left), BUILD_DIR/bench/ostrel_unpaced by default; CORES a taskset list,
# by default every core this script may run on. The run names the cores it used.
set -euo pipefail
build=$(realpath "$1")
unpaced=$(realpath "${2:-$build/bench/ostrel_unpaced}")
cores=${3:-$(taskset -pc $$ | sed 's/.*: *//')}
TMPDIR=$(mktemp -d)
export TMPDIR
tunables="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }

echo "== cores $cores ($(nproc --all) on the machine)"
echo "== without busy loops; $(load)"
GLIBC_TUNABLES=$tunables "$build/bench/startup_bench" --benchmark_filter='BM_StartToMenu/1'
"$build/bench/first_seconds_bench"
"$build/bench/room_bench" --benchmark_filter='BM_Frame/0/'

echo "== beside three busy loops on cores $cores; $(load)"
busy=()
for _ in 1 2 3; do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
# Each case paced and unpaced in turns (A B A B), so a pair is measured minutes apart at most.
for case in 0 1 9; do
  for program in "$build/ostrel" "$unpaced" "$build/ostrel" "$unpaced"; do
    echo "-- case $case, $program; $(load)"
    ROOM_BENCH_PROGRAM=$program taskset -c "$cores" "$build/bench/room_bench" \
      --benchmark_filter="BM_Frame/$case/" --benchmark_counters_tabular=true
  done
done
