#!/usr/bin/env bash
# Runs the realtime load figures: a bare Beast echo server against mavo-realtime (same run, one
# I/O thread each), relay latency at 2,000 and 10,000 active clients, and the most clients one
# server process holds. Usage: bench/realtime_load/run.sh BUILD_DIR
# Each process here may open at most 20,000 files, so the generator runs as several processes.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
server=$build/apps/mavo-realtime/mavo-realtime
echo_server=$build/bench/realtime_load/realtime_echo_server
load=$build/bench/realtime_load/realtime_load
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Starts a program that prints "... listening on 127.0.0.1:PORT"; sets $port and $pid.
start() {
  local log=$work/$1.log; shift
  "$@" > "$log" 2>&1 &
  pid=$!; pids+=("$pid")
  for _ in $(seq 100); do
    port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | cut -d: -f2 || true)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "$1 did not start" >&2; cat "$log" >&2; exit 1
}

realtime() {  # threads
  start "realtime$1" "$server" --port 0 --threads "$1" --db :memory: --rate 100000 --burst 100000 \
    --max-outgoing 100000
}

echo "== round trips, 100 clients, one server thread each =="
start echo "$echo_server" 0
"$load" --port "$port" --mode echo --target echo --clients 100 --seconds 5
kill "$pid"
realtime 1
"$load" --port "$port" --mode echo --clients 100 --seconds 5 --prefix e1
kill "$pid"

for threads in 1 4; do
  for clients in 2000 10000; do
    echo "== rooms of four, $clients clients, $threads server thread(s) =="
    realtime "$threads"
    "$load" --port "$port" --clients "$clients" --processes $(( (clients + 2499) / 2500 )) --seconds 10 \
      --server-pid "$pid" --prefix "r$threads-$clients" || true
    kill "$pid"
  done
done

echo "== the most clients in one server process (idle memory, then traffic), 4 threads =="
realtime 4
"$load" --port "$port" --clients 19900 --processes 4 --seconds 10 --server-pid "$pid" --prefix cap || true
echo "== a bare echo server with as many idle clients =="
start echo2 "$echo_server" 0
"$load" --port "$port" --mode echo --target echo --clients 19900 --processes 4 --seconds 2 --server-pid "$pid" || true
