#!/usr/bin/env bash
# Whole-process timing of the history: `marovel-cli import` of the 36-race sample day with and
# without the history (MAROVEL_TEST_NO_HISTORY), into a data folder whose history already holds a
# day; `record` over 100 stored days (made by marovel-bench); `open-day`; and the store's bytes
# per day.
# Usage: bench/history_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
CLI="$BUILD/src/cli/marovel-cli"
BENCH="$BUILD/bench/marovel-bench"
command -v hyperfine >/dev/null || { echo "history_bench: hyperfine is not installed" >&2; exit 1; }
for f in "$CLI" "$BENCH"; do
  [[ -x "$f" ]] || { echo "history_bench: build $(basename "$f") first ($f)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$CLI" sample-archives "$work/arch" --races 36 >/dev/null
card=$(ls "$work"/arch/hb*.lzh)
"$CLI" --data-dir "$work/base" install-tables "$work/arch" >/dev/null
"$CLI" --data-dir "$work/base" import "$card" >/dev/null

echo "== import, 36 races (the history already holds the day)"
hyperfine --warmup 3 --min-runs 20 -N \
  --prepare "bash -c 'rm -rf $work/data && cp -r $work/base $work/data'" \
  -n "import with the history" "$CLI --data-dir $work/data import $card" \
  -n "import without the history" "env MAROVEL_TEST_NO_HISTORY=1 $CLI --data-dir $work/data import $card"

echo "== open-day"
hyperfine --warmup 3 --min-runs 20 -N -n "open-day" "$CLI --data-dir $work/base open-day 2026-12-13"

echo "== 100 stored days"
MAROVEL_BENCH_HISTORY_DIR="$work/season" "$BENCH" --benchmark_filter='TrackRecord|StoreDay|DescribeRaceDay|OpenHistory'
hyperfine --warmup 2 --min-runs 10 -N \
  -n "record" "$CLI --data-dir $work/season record" \
  -n "record --json" "$CLI --data-dir $work/season record --json"

echo "== bytes per day"
db=$(stat -c %s "$work/base/history.sqlite")
archives=$(du -cb "$work"/base/History/* | tail -1 | cut -f1)
season=$(stat -c %s "$work/season/history.sqlite")
echo "one 36-race day: history.sqlite $db bytes (rows), History/ $archives bytes (archives)"
echo "100 days: history.sqlite $season bytes, $((season / 100)) bytes of rows per day"
