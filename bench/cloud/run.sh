#!/usr/bin/env bash
# Runs the backend service's figures: point reads (API beside SQLite's own), server-function
# calls on one core, and listener delay on one process (SQLite) and across two processes on one
# PostgreSQL 15 started here in a temporary folder. Usage: bench/cloud/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
cloud=$build/apps/mavo-cloud/mavo-cloud
load=$build/bench/cloud/cloud_load
work=$(mktemp -d)
pids=()
pgbin=/usr/lib/postgresql/15/bin
runas=()
[ "$(id -u)" -eq 0 ] && runas=(/usr/sbin/runuser -u postgres --)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -f "$work/pg/postmaster.pid" ] && "${runas[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

start() {  # name, command...: sets $port
  local log=$work/$1.log; shift
  "$@" > "$log" 2>&1 &
  pids+=("$!")
  for _ in $(seq 200); do
    port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | cut -d: -f2 || true)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "$1 did not start" >&2; cat "$log" >&2; exit 1
}

echo "== point reads of one document =="
"$build/bench/cloud/cloud_point_read_bench" --benchmark_min_time=1

echo "== server functions, the service pinned to one core =="
start one taskset -c 1 "$cloud" --port 0 --db "$work/one.db" --hash minimum --threads 1 --workers 1
"$load" --mode functions --port "$port" --connections 8 --seconds 5
"$load" --mode functions --port "$port" --connections 32 --seconds 5

echo "== listener delay, one process (SQLite) =="
"$load" --mode listener --port "$port" --samples 300

echo "== listener delay across two processes on one PostgreSQL =="
chown postgres "$work" 2>/dev/null || true
"${runas[@]}" "$pgbin/initdb" -D "$work/pg" -A trust -U mavo --no-sync >/dev/null
pgport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"${runas[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -o "-p $pgport -k $work -c listen_addresses=127.0.0.1" start >/dev/null
url="postgresql://mavo@127.0.0.1:$pgport/postgres"
start pga "$cloud" --port 0 --db "$url" --hash minimum
a=$port
start pgb "$cloud" --port 0 --db "$url" --hash minimum
b=$port
"$load" --mode listener --port "$a" --samples 300
"$load" --mode listener --port "$a" --write-port "$b" --samples 300
"$load" --mode functions --port "$a" --connections 8 --seconds 5
