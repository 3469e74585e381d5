#!/usr/bin/env bash
# Start-up of the desktop program: the libraries it maps, and its time and peak memory until
# race 0 of the sample day is painted (marovel-startup-bench, offscreen, median of several runs),
# then once more with the navigation window, whose browser module brings Qt WebEngine. Last, the
# program itself: its peak memory a few seconds after start. For comparison the same start with Qt
# WebEngine mapped from the beginning, as when the program linked it. Goal: peak memory at start
# under 60 MB.
# Usage: bench/startup_bench.sh [build-dir] [runs]   (default: MAROVEL_BUILD_DIR, else build/; 7 runs)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
RUNS=${2:-7}
APP="$BUILD/src/app/marovel"
BENCH="$BUILD/bench/gui/marovel-startup-bench"
for f in "$APP" "$BENCH"; do
  [[ -x "$f" ]] || { echo "startup_bench: build $(basename "$f") first ($f)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Own settings and lock folders, so that no running copy of the program answers for this one.
export XDG_CONFIG_HOME="$work/config" TMPDIR="$work" QT_QPA_PLATFORM=offscreen

echo "marovel: $(ldd "$APP" | wc -l) libraries, $(ldd "$APP" | grep -ci webengine || true) of Qt WebEngine"
[[ -e "$BUILD/src/app/marovel-browser.so" ]] &&
  echo "marovel-browser.so: $(ldd "$BUILD/src/app/marovel-browser.so" | wc -l) libraries"

for ((i = 0; i < RUNS; i++)); do
  "$BENCH" 2>/dev/null
done | python3 -c '
import re, statistics, sys
ms, mb = [], []
for line in sys.stdin:
    if m := re.search(r"painted\s+([\d.]+) ms", line): ms.append(float(m.group(1)))
    if m := re.search(r"main window\s+([\d.]+) MB", line): mb.append(float(m.group(1)))
print(f"start-up until race 0 is painted: median {statistics.median(ms):.1f} ms (min {min(ms):.1f}, max {max(ms):.1f}, {len(ms)} runs)")
print(f"peak memory at start: median {statistics.median(mb):.1f} MB (goal under 60 MB)")'
"$BENCH" --navi 2>/dev/null | grep -E "navigation"

# Whole process, beside the same run with Qt WebEngine mapped at start as a linked program would.
engine=$(ldd "$BUILD/src/app/marovel-browser.so" 2>/dev/null | awk '/WebEngineWidgets/ {print $3}')
if [[ -n "$engine" ]] && command -v hyperfine >/dev/null; then
  LD_PRELOAD="$engine" "$BENCH" 2>/dev/null | grep "peak memory" | sed 's/main window /main window, WebEngine mapped/'
  hyperfine -N --warmup 2 --runs "$RUNS" -n "start-up, browser on demand" "$BENCH" \
    -n "start-up, WebEngine mapped at start" "env LD_PRELOAD=$engine $BENCH" 2>&1 | grep -E "Benchmark|Time|faster"
fi

"$BUILD/src/cli/marovel-cli" sample "$work/day" >/dev/null
MAROVEL_DATA_DIR="$work/day" "$APP" >/dev/null 2>&1 &
app=$!
sleep 4
echo "marovel itself, 4 s after start: peak $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$app/status")," \
  "$(grep -c -i webengine "/proc/$app/maps" || true) mappings of Qt WebEngine"
kill "$app"
wait "$app" 2>/dev/null || true
