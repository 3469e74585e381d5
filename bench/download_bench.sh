#!/usr/bin/env bash
# A 5 MB file from the local data service: FetchToFile (marovel-bench) side by side with `curl -o`
# on the same address, both over loopback http with the flat-rate credentials.
# Usage: bench/download_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
BENCH="$BUILD/bench/marovel-bench"
for tool in hyperfine curl; do
  command -v "$tool" >/dev/null || { echo "download_bench: $tool is not installed" >&2; exit 1; }
done
[[ -x "$BENCH" ]] || { echo "download_bench: build marovel-bench first ($BENCH)" >&2; exit 1; }

work=$(mktemp -d)
service_pid=""
cleanup() { [[ -n "$service_pid" ]] && kill "$service_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
coproc SERVICE { "$ROOT/scripts/data-service" --dir "$work/service" --lifetime 600 --cli "$BUILD/src/cli/marovel-cli" 2>/dev/null; }
service_pid=$SERVICE_PID
read -r deployment <&"${SERVICE[0]}"
http=$(sed -n 's/^Http=//p' "$deployment")
address="$http/basic/blob/$((5 * 1024 * 1024))"

hyperfine --warmup 2 --min-runs 10 -N -n "curl -o (5 MB)" "curl -s -u zypdata:zypdata-pass -o $work/curl.bin $address"
MAROVEL_BENCH_SERVICE="$http" "$BENCH" --benchmark_filter=FetchToFile
