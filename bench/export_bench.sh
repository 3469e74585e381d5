#!/usr/bin/env bash
# Whole-process timing of `marovel-cli export index` (and `export bulk` for comparison) on the
# 36-race sample day: load the day, compute every race with its bets, write the file.
# Target: the index export under 50 ms (hyperfine median); `export html` (the newsletter pages)
# under 100 ms.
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
# No stored settings of the desktop program: both modes off.
export XDG_CONFIG_HOME="$work/config"

hyperfine --warmup 3 --min-runs 30 -N --export-json "$work/result.json" \
  -n "export index" "$CLI --data-dir $work/day export index --force $work/day.idx" \
  -n "export bulk" "$CLI --data-dir $work/day export bulk --force $work/day.kmi" \
  -n "export html" "$CLI --data-dir $work/day export html --force $work"

python3 - "$work/result.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"{r['command']}: median {r['median'] * 1000:.1f} ms")
PY
