#!/usr/bin/env bash
# Whole-process timing of `marovel-cli import` on the sample archives of a 36-race day, side by
# side with `lhasa x` of the same archives. Both the stored (-lh0-) archives of the sample writer
# and jlha-made (-lh5-) archives of the same files are timed.
# Usage: bench/import_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
CLI="$BUILD/src/cli/marovel-cli"
for tool in hyperfine lhasa jlha; do
  command -v "$tool" >/dev/null || { echo "import_bench: $tool is not installed" >&2; exit 1; }
done
[[ -x "$CLI" ]] || { echo "import_bench: build marovel-cli first ($CLI)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$CLI" sample-archives "$work/lh0" --races 36 >/dev/null
card=$(basename "$(ls "$work"/lh0/hb*.lzh)")
odds=$(basename "$(ls "$work"/lh0/j*.lzh)")

# The same members packed by jlha, which compresses them with -lh5-.
mkdir -p "$work/files" "$work/lh5"
for a in "$card" "$odds"; do
  rm -rf "$work/files"/*
  lhasa xqfw="$work/files" "$work/lh0/$a"
  (cd "$work/files" && jlha a "$work/lh5/$a" * >/dev/null)
done

for kind in lh0 lh5; do
  echo "== $kind archives: $(du -ch "$work/$kind"/*.lzh | tail -1 | cut -f1)"
  hyperfine --warmup 3 --min-runs 20 -N \
    --prepare "rm -rf $work/data $work/out" \
    -n "marovel-cli import ($kind)" "$CLI --data-dir $work/data import $work/$kind/$card" \
    -n "lhasa x ($kind)" "bash -c 'mkdir -p $work/out && lhasa xqfw=$work/out $work/$kind/$card && lhasa xqfw=$work/out $work/$kind/$odds'"
done
