#!/usr/bin/env bash
# Whole-process timings of marovel-cli on the 36-race sample day, each beside its floor:
#   `--help` and `races` beside `cat` of the four race-day files (goal: `races` within 3x `cat`);
#   `import` of the sample archives beside `lhasa x` of the same two archives (goal: within 1.3x),
#   both for the stored (-lh0-) archives of the sample writer and jlha-made (-lh5-) archives.
#   The import is timed and counted (callgrind instructions, repeatable on a busy machine) beside
#   the two lhasa runs together.
# Also the libraries each program maps and the page faults of one `races`.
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
# No stored settings of the desktop program.
export XDG_CONFIG_HOME="$work/config"

median() {  # hyperfine JSON, command name -> median in ms
  python3 -c 'import json,sys; r={x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}; print(f"{r[sys.argv[2]]*1000:.2f}")' "$@"
}
# Instructions of one whole-process run (callgrind; every process it starts counted too).
instructions() {
  rm -f "$work"/callgrind.*
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/callgrind.%p" "$@" >/dev/null 2>&1
  cat "$work"/callgrind.* | awk '/^summary:/ {n += $2} END {print n}'
}
ratio() { python3 -c 'import sys; print(f"{float(sys.argv[1]) / float(sys.argv[2]):.2f}")' "$1" "$2"; }

"$CLI" sample "$work/day" --races 36 >/dev/null
day=$(printf '%s ' "$work"/day/zyp_*.uq2)
echo "== start-up: $(du -ch "$work"/day/zyp_*.uq2 | tail -1 | cut -f1) race day"
for program in "$CLI" "$BUILD/src/cli/marovel-cli-net" "$BUILD/src/cli/marovel-archive.so"; do
  [[ -e "$program" ]] && echo "$(basename "$program"): $(ldd "$program" | wc -l) libraries"
done
/usr/bin/time -f "races: %R minor page faults, %M KB peak" "$CLI" --data-dir "$work/day" races >/dev/null
hyperfine --warmup 5 --min-runs 50 -N --export-json "$work/start.json" \
  -n "cat" "cat $day" \
  -n "marovel-cli --help" "$CLI --help" \
  -n "marovel-cli races" "$CLI --data-dir $work/day races" >/dev/null
cat_ms=$(median "$work/start.json" cat)
races_ms=$(median "$work/start.json" "marovel-cli races")
echo "cat ${cat_ms} ms, --help $(median "$work/start.json" "marovel-cli --help") ms, races ${races_ms} ms:" \
  "races/cat $(ratio "$races_ms" "$cat_ms") (goal 3)"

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
  hyperfine --warmup 3 --min-runs 20 -N --export-json "$work/$kind.json" \
    --prepare "rm -rf $work/data $work/out" \
    -n "marovel-cli import ($kind)" "$CLI --data-dir $work/data import $work/$kind/$card" \
    -n "lhasa x ($kind)" "bash -c 'mkdir -p $work/out && lhasa xqfw=$work/out $work/$kind/$card && lhasa xqfw=$work/out $work/$kind/$odds'"
  import_ms=$(median "$work/$kind.json" "marovel-cli import ($kind)")
  lhasa_ms=$(median "$work/$kind.json" "lhasa x ($kind)")
  echo "import ${import_ms} ms, lhasa x ${lhasa_ms} ms: import/lhasa $(ratio "$import_ms" "$lhasa_ms") (goal 1.3)"
  if command -v valgrind >/dev/null; then
    rm -rf "$work/data" "$work/out" && mkdir -p "$work/out"
    import_ir=$(instructions "$CLI" --data-dir "$work/data" import "$work/$kind/$card")
    lhasa_ir=$(( $(instructions lhasa xqfw="$work/out" "$work/$kind/$card") +
                 $(instructions lhasa xqfw="$work/out" "$work/$kind/$odds") ))
    echo "import ${import_ir} instructions, lhasa x ${lhasa_ir}: import/lhasa $(ratio "$import_ir" "$lhasa_ir")"
  fi
done
