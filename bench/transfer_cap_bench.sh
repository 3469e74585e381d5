#!/usr/bin/env bash
# What the transfer size caps stop: the local data service's endless body fetched as a text (the
# membership page, a configuration) and as a file, with the program's own limits (marovel-bench,
# TransferCapBench.cpp). For scale, the same endless body through `curl` for as long as the file
# case took shows what an uncapped transfer takes in that time.
# Usage: bench/transfer_cap_bench.sh [build-dir]   (default: MAROVEL_BUILD_DIR, else build/)
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
BUILD=${1:-$BUILD}
BENCH="$BUILD/bench/marovel-bench"
[[ -x "$BENCH" ]] || { echo "transfer_cap_bench: build marovel-bench first ($BENCH)" >&2; exit 1; }

work=$(mktemp -d)
service_pid=""
cleanup() { [[ -n "$service_pid" ]] && kill "$service_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
coproc SERVICE { "$ROOT/scripts/data-service" --dir "$work/service" --lifetime 600 --cli "$BUILD/src/cli/marovel-cli" 2>/dev/null; }
service_pid=$SERVICE_PID
read -r deployment <&"${SERVICE[0]}"
http=$(sed -n 's/^Http=//p' "$deployment")

MAROVEL_BENCH_SERVICE="$http" "$BENCH" --benchmark_filter=StopsAtTheCap
if command -v curl >/dev/null; then
  curl -s --max-time 5 -o "$work/uncapped.bin" "$http/fault/endless" || true
  echo "uncapped (curl, 5 s): $(( $(stat -c %s "$work/uncapped.bin") / 1048576 )) MB written"
fi
