#!/usr/bin/env bash
# The race grid of the Windows build under Wine, offscreen on the sample day: start-up until race 0
# is painted and a race switch until the grid has painted, the figures bench/grid_switch_bench.sh
# gives on Linux. Wine is not Windows: there is no goal, only the figure.
# Usage: bench/windows_grid_bench.sh [runs]   (after scripts/test-windows)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
dir="$BUILD-windows"
[ -f "$dir/CMakeCache.txt" ] || { echo "windows_grid_bench: run scripts/test-windows first" >&2; exit 1; }
# Built in the Windows build folder for the run, which goes back to no benchmarks after it.
trap 'cmake "$dir" -DMAROVEL_BENCH=OFF >/dev/null' EXIT
cmake "$dir" -DMAROVEL_BENCH=ON >/dev/null
cmake --build "$dir" --target marovel-grid-bench >/dev/null
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="Z:$dir/tests/ui/fonts" WINEQT_FORCE_STDERR_LOGGING=1 LANG=C.UTF-8
/usr/lib/wine/wine64 "$dir/bench/gui/marovel-grid-bench.exe" "${1:-50}" 2>&1 | grep -v "^This plugin does not support"
