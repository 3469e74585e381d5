#!/usr/bin/env bash
# `marovel-cli.exe import` of the 36-race sample pair under Wine beside `marovel-cli import` on
# Linux, and `--help` of both for Wine's own start-up. The wine server stays up between runs (as
# it does on a desktop), so each run pays the start of one Windows process.
# Usage: bench/windows_import_bench.sh [linux-build-dir [windows-build-dir]]
#   (defaults: MAROVEL_BUILD_DIR, else build/, and the same with -windows)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
LINUX=${1:-$BUILD}
WINDOWS=${2:-$BUILD-windows}
CLI="$LINUX/src/cli/marovel-cli"
EXE="$WINDOWS/src/cli/marovel-cli.exe"
command -v hyperfine >/dev/null || { echo "windows_import_bench: hyperfine is not installed" >&2; exit 1; }
[[ -x "$CLI" ]] || { echo "windows_import_bench: build marovel-cli first ($CLI)" >&2; exit 1; }
[[ -f "$EXE" ]] || { echo "windows_import_bench: run scripts/test-windows first ($EXE)" >&2; exit 1; }

export WINEPREFIX="$WINDOWS/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -d "$WINEPREFIX" ] || "$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -p
work=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

median() {  # hyperfine JSON, command name -> median in ms
  python3 -c 'import json,sys; r={x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}; print(f"{r[sys.argv[2]]*1000:.1f}")' "$@"
}

"$CLI" sample-archives "$work/archives" --races 36 >/dev/null
card="$work/archives/$(basename "$(ls "$work"/archives/hb*.lzh)")"
echo "== sample pair: $(du -ch "$work"/archives/*.lzh | tail -1 | cut -f1), 36 races"
hyperfine --warmup 2 --min-runs 10 -N --export-json "$work/import.json" \
  --prepare "rm -rf $work/linux $work/windows" \
  -n "linux import" "$CLI --data-dir $work/linux import $card" \
  -n "wine import" "$wine $EXE --data-dir $work/windows import $card" \
  -n "linux --help" "$CLI --help" \
  -n "wine --help" "$wine $EXE --help" >/dev/null
# The Windows import leaves the same race day as the Linux one.
"$CLI" --data-dir "$work/linux" import "$card" >/dev/null
"$wine" "$EXE" --data-dir "$work/windows" import "$card" >/dev/null
for f in "$work"/linux/zyp_*; do
  cmp -s "$f" "$work/windows/$(basename "$f")" || { echo "windows_import_bench: $(basename "$f") differs" >&2; exit 1; }
done
for n in "linux import" "wine import" "linux --help" "wine --help"; do
  echo "$n: $(median "$work/import.json" "$n") ms"
done
