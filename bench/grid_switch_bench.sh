#!/usr/bin/env bash
# A race switch until the grid has painted (goal: under 8 ms), offscreen on the sample day:
# wall medians of marovel-grid-bench, and the instructions of one plain switch counted by
# callgrind (repeatable on a busy machine; the bench toggles collection around each switch).
# With --shots DIR it instead writes a picture of the grid of every race, to compare a change of
# the painting pixel by pixel (`compare -metric AE before/race-00.png after/race-00.png null:`).
# Usage: bench/grid_switch_bench.sh [build-dir] [--shots DIR]
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
BENCH="$BUILD/bench/gui/marovel-grid-bench"
[[ -x "$BENCH" ]] || { echo "grid_switch_bench: build marovel-grid-bench first ($BENCH)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
if [[ ${2:-} == --shots ]]; then
  mkdir -p "$3"
  exec "$BENCH" --shots "$3"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BENCH" 50
if command -v valgrind >/dev/null; then
  runs=10
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/callgrind.out" "$BENCH" "$runs" >/dev/null 2>&1
  total=$(awk '/^summary:/ {print $2}' "$work/callgrind.out")
  echo "race switch until the grid has painted: $((total / runs)) instructions per switch ($runs switches)"
fi
