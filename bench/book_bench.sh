#!/usr/bin/env bash
# Whole-process cost of `marovel-cli export book` on the 36-race sample day: load the day, compute
# every race with its bets, load the drawing module, draw the contents, 36 race prints and 36 maps
# into one PDF, add the bookmarks and write the file.
# Targets: under 3 s (hyperfine median) and a peak resident set under 200 MB (GNU time's maximum
# resident set size, the largest of five runs).
# Usage: bench/book_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
CLI="$BUILD/src/cli/marovel-cli"
command -v hyperfine >/dev/null || { echo "book_bench: hyperfine is not installed" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "book_bench: GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
[[ -x "$CLI" ]] || { echo "book_bench: build marovel-cli first ($CLI)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$CLI" sample "$work/day" --races 36 >/dev/null
# No stored settings of the desktop program: both modes off.
export XDG_CONFIG_HOME="$work/config"
book=("$CLI" --data-dir "$work/day" export book --force "$work/day.pdf")

hyperfine --warmup 1 --min-runs 10 -N --export-json "$work/result.json" -n "export book" "${book[*]}"

peak=0
for _ in 1 2 3 4 5; do
  /usr/bin/time -f %M -o "$work/rss" "${book[@]}"
  kb=$(cat "$work/rss")
  (( kb > peak )) && peak=$kb
done

python3 - "$work/result.json" "$peak" "$work/day.pdf" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(f"export book: median {r['median'] * 1000:.0f} ms (min {r['min'] * 1000:.0f}, max {r['max'] * 1000:.0f})")
print(f"export book: peak resident set {int(sys.argv[2]) / 1024:.1f} MB")
print(f"export book: file {os.path.getsize(sys.argv[3]) / 1024 / 1024:.2f} MB")
PY
