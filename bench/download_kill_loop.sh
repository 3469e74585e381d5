#!/usr/bin/env bash
# Partial files under kills: `marovel-cli download pay-per-file` is killed N times (default 40) at
# random moments while the local data service trickles the file, half with SIGKILL (no chance to
# clean up) and half with SIGINT (Ctrl+C); then one good run. Prints how many kills left a partial
# file, how many the folder held, and how many stayed after the good run (the goal: none).
# Usage: bench/download_kill_loop.sh [N] [build-dir]
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
N=${1:-40}
BUILD=${2:-$BUILD}
CLI="$BUILD/src/cli/marovel-cli"
[[ -x "$CLI" && -x "$BUILD/src/cli/marovel-cli-net" ]] || { echo "download_kill_loop: build marovel-cli and marovel-cli-net first" >&2; exit 1; }

work=$(mktemp -d)
service_pid=""
cleanup() { [[ -n "$service_pid" ]] && kill "$service_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
coproc SERVICE { "$ROOT/scripts/data-service" --dir "$work/service" --lifetime 900 --cli "$CLI" 2>/dev/null; }
service_pid=$SERVICE_PID
read -r deployment <&"${SERVICE[0]}"
http=$(sed -n 's/^Http=//p' "$deployment")
day=$(sed -n 's/^Day=//p' "$deployment")
export MAROVEL_SERVICE_CONFIG="$deployment" XDG_CONFIG_HOME="$work/config"
echo guest-pass >"$work/password"
mkdir -p "$work/zyp"
# exec: the background job's process id is the program's own, so the signal reaches it.
buy() { exec "$CLI" --data-dir "$work/data" download pay-per-file --provider BIGLOBE --user guest \
          --password-stdin --save-dir "$work/zyp" --fetch "j$day.lzh" --yes <"$work/password" >/dev/null 2>&1; }
parts() { find "$work/zyp" -maxdepth 1 -name '.*.part*' | wc -l; }

left_kill=0
left_int=0
# SIGINT on odd rounds, SIGKILL on even ones and on the last, whose file the next run must sweep.
for ((i = 0; i < N; i++)); do
  curl -s "$http/_control/fault?mode=trickle&count=1" >/dev/null
  before=$(parts)
  (buy) & pid=$!
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  if ((i % 2 && i != N - 1)); then kill -INT "$pid" 2>/dev/null || true; else kill -KILL "$pid" 2>/dev/null || true; fi
  wait "$pid" 2>/dev/null || true
  if (( $(parts) > before )); then
    if ((i % 2 && i != N - 1)); then left_int=$((left_int + 1)); else left_kill=$((left_kill + 1)); fi
  fi
done
held=$(parts)
curl -s "$http/_control/reset" >/dev/null
(buy) && bought=yes || bought=no
echo "kills: $N; partial file left by SIGKILL: $left_kill of $((N - (N - 1) / 2)), by SIGINT: $left_int of $(((N - 1) / 2))"
echo "partial files before the next run: $held; after it: $(parts); the good run bought the file: $bought"
