#!/usr/bin/env bash
# A race morning against the local data service (the 36-race sample day, member prices, the three
# exports), whole process, beside the separate commands it replaces: download pay-per-file (which
# imports the last file), import, export index, export bulk, export html. Every run starts from an
# empty save folder, so that each one buys and transfers both files; last, the morning again with
# nothing to buy, which leaves the transfers out.
# Usage: bench/morning_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
CLI="$BUILD/src/cli/marovel-cli"
command -v hyperfine >/dev/null || { echo "morning_bench: hyperfine is not installed" >&2; exit 1; }
[[ -x "$CLI" ]] || { echo "morning_bench: build marovel-cli first ($CLI)" >&2; exit 1; }

work=$(mktemp -d)
service_pid=""
# The service's own process id (service.pid): the coproc's is the shell around it.
cleanup() {
  [[ -f "$work/service/service.pid" ]] && kill "$(cat "$work/service/service.pid")" 2>/dev/null
  [[ -n "$service_pid" ]] && kill "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
coproc SERVICE { "$ROOT/scripts/data-service" --dir "$work/service" --lifetime 900 --cli "$CLI" 2>/dev/null; }
service_pid=$SERVICE_PID
read -r deployment <&"${SERVICE[0]}"
day=$(sed -n 's/^Day=//p' "$deployment")
date="20${day:0:2}-${day:2:2}-${day:4:2}"
export MAROVEL_SERVICE_CONFIG="$deployment" XDG_CONFIG_HOME="$work/config"

cd "$work"
mkdir -p out/html
echo member-pass > pass.txt
"$CLI" --data-dir data install-tables "$work/service/archives/pay-per-file" >/dev/null
fresh="rm -rf zyp out/*.idx out/*.kmi out/html/* data/kakin.log"
cli="$CLI --data-dir data"
login="--provider BIGLOBE --user member --password-stdin --save-dir zyp"

hyperfine --warmup 1 --min-runs 10 --export-json morning.json --prepare "$fresh" \
  -n "morning (buy 2, import, 3 exports)" \
  "$cli morning $login --max-yen 1000 --date $date --index out --bulk out --html out/html --force < pass.txt > /dev/null 2>&1"

hyperfine --warmup 1 --min-runs 10 --export-json separate.json \
  --prepare "$fresh" -n "download pay-per-file (buy 2, import)" \
  "$cli download pay-per-file $login --fetch hz$day.lzh j$day.lzh --yes < pass.txt > /dev/null 2>&1" \
  --prepare "true" -n "import" "$cli import zyp/hz$day.lzh > /dev/null 2>&1" \
  --prepare "true" -n "export index" "$cli export index out --force > /dev/null 2>&1" \
  --prepare "true" -n "export bulk" "$cli export bulk out --force > /dev/null 2>&1" \
  --prepare "true" -n "export html" "$cli export html out/html --force > /dev/null 2>&1"

# The same morning with both files already in the save folder (exit status 3): the log-in, the
# import and the exports without the two transfers.
hyperfine --warmup 1 --min-runs 10 -i --export-json nothing.json -n "morning, nothing to buy" \
  "$cli morning $login --max-yen 1000 --date $date --index out --bulk out --html out/html --force < pass.txt > /dev/null 2>&1"

python3 - <<'EOF'
import json
morning = json.load(open("morning.json"))["results"][0]
nothing = json.load(open("nothing.json"))["results"][0]
separate = json.load(open("separate.json"))["results"]
total = sum(r["mean"] for r in separate)
print(f"\nmorning, whole process:         {morning['mean'] * 1000:8.1f} ms ± {morning['stddev'] * 1000:.1f}")
for r in separate:
    print(f"  {r['command']:<37} {r['mean'] * 1000:8.1f} ms")
print(f"sum of the separate commands:   {total * 1000:8.1f} ms")
print(f"morning with nothing to buy:    {nothing['mean'] * 1000:8.1f} ms ± {nothing['stddev'] * 1000:.1f}")
EOF
