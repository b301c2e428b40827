#!/bin/sh
# The soak: the real program on a copy of the demo, driven by tests/soak/soak_driver.lua (random
# clicks, drags and keys across the menu, rooms and minigames) for a given time, headless, with
# its resident memory sampled every ten seconds. The driver first tours every room, minigame and
# the replay list (SOAK_TOURS times, default once) so that the random play after it loads nothing
# new. Meant for a build under AddressSanitizer and UndefinedBehaviorSanitizer together (any
# undefined behaviour stops the program); not run by CI. How to build for it, run it and read it:
# tests/soak/README.md.
#
#   tests/soak/soak.sh PROGRAM PREPARE_DEMO [SECONDS] [WORK] [SEED]
#
# e.g. f="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
#      CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
#        -DCMAKE_CXX_FLAGS="$f" -DCMAKE_C_FLAGS="$f" -DCMAKE_EXE_LINKER_FLAGS="$f" \
#        -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF && cmake --build build-asan --target ostrel
#      tests/soak/soak.sh build-asan/ostrel build/tests/support/prepare_demo 600
# PREPARE_DEMO (a program of the normal build) makes the copy of the demo and its archive.
# ASAN_OPTIONS and UBSAN_OPTIONS from the environment are added to the soak's own.
# WORK (default /tmp/ostrel_soak) receives data/, home/, output.txt (the program's output with any
# sanitizer report), rss.csv (seconds, kB) and the log under home/.
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
prepare=$(realpath "$2")
seconds=${3:-600}
work=${4:-/tmp/ostrel_soak}
seed=${5:-20261214}

rm -rf "$work"
mkdir -p "$work/home"
# The archive's console script runs the test library and the driver, each a file of its own
# (errors name their file and line).
"$prepare" "$work/data" --add e2e/e2e_lib.lua "$src/tests/fixtures/e2e/e2e_lib.lua" \
  --add soak/soak_driver.lua "$src/tests/soak/soak_driver.lua" \
  --console "SOAK_SECONDS = $seconds
SOAK_SEED = $seed
SOAK_TOURS = ${SOAK_TOURS:-1}
dofile(\"e2e/e2e_lib.lua\")
dofile(\"soak/soak_driver.lua\")
" || exit 1

cd "$work/data" || exit 1
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_RUNTIME_DIR="$work/home" ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  LSAN_OPTIONS="suppressions=$src/tests/soak/lsan.supp:print_suppressions=0" \
  "$program" > "$work/output.txt" 2>&1 &
pid=$!
start=$(date +%s)
echo "seconds,rss_kb" > "$work/rss.csv"
limit=$((seconds + 300))
toured=""  # first sample after the log showed the tour's end (the log reaches the disk in blocks: late)
while kill -0 "$pid" 2>/dev/null; do
  now=$(($(date +%s) - start))
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$rss" ] && echo "$now,$rss" >> "$work/rss.csv"
  if [ -z "$toured" ] && grep -qs 'SOAK: tour' "$work/home/.local/share"/*/*/corvane_brask.log; then
    toured=$now
  fi
  if [ "$now" -gt "$limit" ]; then
    echo "soak: still running after $now s, stopped" >&2
    kill "$pid"
    break
  fi
  sleep 10
done
wait "$pid"
code=$?

# Leaks are the program's when a frame of their stack is in its sources; SDL with Mesa's
# offscreen GL leaves about 7 KB in libraries it has unloaded (unknown modules) by itself.
own_leaks=$(awk '/^(Direct|Indirect) leak/ { if (own) n++; own = 0; block = 1 }
  block && / \.\.\/src\// { own = 1 } /^$/ { if (block && own) n++; block = 0; own = 0 }
  END { if (block && own) n++; print n + 0 }' "$work/output.txt")
errors=$(grep -c 'ERROR: AddressSanitizer' "$work/output.txt")
undefined=$(grep -c 'runtime error:' "$work/output.txt")
echo "exit code: $code (LeakSanitizer makes it 1 when it reports any leak)"
echo "wall seconds: $(($(date +%s) - start))"
echo "AddressSanitizer errors: $errors"
echo "UndefinedBehaviorSanitizer errors: $undefined"
grep -h 'runtime error:' "$work/output.txt"
echo "leaks with a frame in the program's sources: $own_leaks"
grep -h 'SUMMARY: AddressSanitizer' "$work/output.txt"
grep -h 'SOAK: \(start\|tour\|done\)' "$work/home/.local/share"/*/*/corvane_brask.log 2>/dev/null
# The last sample (the exit, with LeakSanitizer's scan) is left out of the figures.
awk -F, -v toured="${toured:-0}" 'NR > 1 { s[++n] = $1; r[n] = $2 }
  END {
    for (i = 1; i < n; ++i) if (s[i] >= m * 60 && s[i] > 0) { line = line " " int(r[i] / 1024); ++m }
    print "rss MB per minute:" line
    for (i = 1; i < n; ++i) if (s[i] > toured) { if (min == "" || r[i] < min) min = r[i]; if (r[i] > max) max = r[i] }
    print "rss MB after the tour (" toured " s): min " int(min / 1024) ", max " int(max / 1024)
  }' "$work/rss.csv"
grep -q 'SOAK: done' "$work/home/.local/share"/*/*/corvane_brask.log 2>/dev/null && [ "$errors" -eq 0 ] &&
  [ "$undefined" -eq 0 ] && [ "$own_leaks" -eq 0 ]
