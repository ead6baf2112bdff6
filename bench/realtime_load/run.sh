#!/usr/bin/env bash
# Runs the realtime load figures: closed-loop round trips of a bare Beast echo server and of
# mavo-realtime (one thread each); then rooms of four at 2,000, 10,000 and 19,900 clients (the
# open-file cap) on one and four server threads, each beside its floor in the same run: the same
# clients sending the same messages at the same times to the bare echo server.
#
# Usage: bench/realtime_load/run.sh [--port P] [--seconds S] [--cases LIST] BUILD_DIR
#   --port P     the servers listen on P (the echo server) and P+1 (mavo-realtime), one at a time;
#                0 (the default) lets each take a free port
#   --seconds S  traffic per run (default 10)
#   --cases LIST the room cases as THREADS:CLIENTS, space-separated
#                (default "1:2000 1:10000 4:2000 4:10000 4:19900")
# Each process here may open at most 20,000 files, so the generator runs as several processes.
# With enough cores the server under test runs on cores of its own (as many as its threads) and
# the generators on the others, so that neither takes the other's core in the middle of a run; run
# as root, the server also goes before whatever else the machine runs on its cores (nice -10).
set -euo pipefail
port_base=0
seconds=10
cases="1:2000 1:10000 4:2000 4:10000 4:19900"
while [ $# -gt 1 ]; do
  case "$1" in
    --port) port_base=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    *) echo "unknown flag $1" >&2; exit 2 ;;
  esac
done
build=${1:?usage: run.sh [--port P] [--seconds S] [--cases LIST] BUILD_DIR}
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
# Stops it; mavo-realtime's log line on its event loop's longest delay is shown.
stop() {
  kill "$pid"; wait "$pid" 2>/dev/null || true
  grep -h "longest delay" "$work"/realtime*.log 2>/dev/null | sed 's/^.*realtime: /server: /' || true
  rm -f "$work"/realtime*.log
}

echo_port() { [ "$port_base" = 0 ] && echo 0 || echo "$port_base"; }
realtime_port() { [ "$port_base" = 0 ] && echo 0 || echo $((port_base + 1)); }

cores=$(nproc)
# Sets $server_pin and $load_pin for a server of $1 threads: taskset prefixes, or nothing.
pin() {
  server_pin=(); load_pin=()
  if command -v taskset > /dev/null && [ "$cores" -ge $(($1 + 2)) ]; then
    server_pin=(taskset -c "0-$(($1 - 1))"); load_pin=(taskset -c "$1-$((cores - 1))")
  fi
  if [ "$(id -u)" = 0 ]; then server_pin=(nice -n -10 "${server_pin[@]}"); fi
}
pin 1

echo_start() { start "echo$1" "${server_pin[@]}" "$echo_server" "$(echo_port)"; }
realtime_start() {  # threads
  start "realtime$1" "${server_pin[@]}" "$server" --port "$(realtime_port)" --threads "$1" --db :memory: --rate 100000 --burst 100000 \
    --max-outgoing 100000 --claim-burst 1000000
}
processes() { echo $(( ($1 + 1249) / 1250 )); }  # generators get descheduled less with fewer clients each

echo "machine: $cores cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== round trips, 100 clients, one server thread each =="
echo_start rt
"${load_pin[@]}" "$load" --port "$port" --mode echo --target echo --clients 100 --seconds 5
stop
realtime_start 1
"${load_pin[@]}" "$load" --port "$port" --mode echo --clients 100 --seconds 5 --prefix e1
stop

for case in $cases; do
  threads=${case%%:*}
  clients=${case##*:}
  echo "== rooms of four, $clients clients, $threads server thread(s); load average $(cut -d' ' -f1-3 /proc/loadavg) =="
  echo "-- floor: the bare echo server (one thread), the same clients and messages --"
  pin 1
  echo_start "f$clients"
  "${load_pin[@]}" "$load" --port "$port" --target echo --clients "$clients" --processes "$(processes "$clients")" --seconds "$seconds" \
    --server-pid "$pid" --prefix "f$threads-$clients" || true
  stop
  echo "-- mavo-realtime --"
  pin "$threads"
  realtime_start "$threads"
  "${load_pin[@]}" "$load" --port "$port" --clients "$clients" --processes "$(processes "$clients")" --seconds "$seconds" \
    --server-pid "$pid" --prefix "r$threads-$clients" || true
  stop
done
