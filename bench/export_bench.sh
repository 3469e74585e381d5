#!/usr/bin/env bash
# Whole-process timing of `marovel-cli export index` (and `export bulk` for comparison) on the
# 36-race sample day: load the day, compute every race with its bets, write the file. Then the
# index export again with one course table, used by three races, grown to 10 MB by lines after
# its eighth (the walk reads each table file once, so the size costs one read, not one per race).
# Target: the index export under 50 ms (hyperfine median); with the 10 MB table under 100 ms;
# `export html` (the newsletter pages) under 100 ms.
# Usage: bench/export_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
CLI="$BUILD/src/cli/marovel-cli"
command -v hyperfine >/dev/null || { echo "export_bench: hyperfine is not installed" >&2; exit 1; }
[[ -x "$CLI" ]] || { echo "export_bench: build marovel-cli first ($CLI)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$CLI" sample "$work/day" --races 36 >/dev/null
cp -r "$work/day" "$work/big"
python3 - "$work/big/Data/05D1200.dat" <<'PY'
import sys
# Stored scrambled: the halves of every byte exchanged ("x" is 0x87, CR LF is D0 A0).
line = bytes([0x87]) * 98 + bytes([0xD0, 0xA0])
with open(sys.argv[1], "ab") as table:
    table.write(line * (10 * 1024 * 1024 // len(line)))
PY
# No stored settings of the desktop program: both modes off.
export XDG_CONFIG_HOME="$work/config"

hyperfine --warmup 3 --min-runs 30 -N --export-json "$work/result.json" \
  -n "export index" "$CLI --data-dir $work/day export index --force $work/day.idx" \
  -n "export bulk" "$CLI --data-dir $work/day export bulk --force $work/day.kmi" \
  -n "export index, 10 MB table" "$CLI --data-dir $work/big export index --force $work/big.idx" \
  -n "export html" "$CLI --data-dir $work/day export html --force $work"

python3 - "$work/result.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"{r['command']}: median {r['median'] * 1000:.1f} ms")
PY
