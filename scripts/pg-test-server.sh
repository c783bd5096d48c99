#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server on a free loopback port for the tests.
#   scripts/pg-test-server.sh start DIR   -> prints the connection URL (postgresql://postgres@127.0.0.1:PORT/postgres)
#   scripts/pg-test-server.sh stop DIR
# MIRVO_PG_DURABLE=1 start: with fsync and synchronous commit (for timings).
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder for the server}
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    echo "${MIRVO_TEST_PG_PASSWORD:-mirvo-test}" >"$dir/pwfile"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir/pwfile"; fi
    as_pg "$bindir/initdb" -D "$dir/data" --auth-host=scram-sha-256 --auth-local=trust --pwfile="$dir/pwfile" -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  fi
  port=""
  for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 40000))
    if ! (exec 3<>/dev/tcp/127.0.0.1/$candidate) 2>/dev/null; then port=$candidate; break; fi
  done
  [ -n "$port" ] || { echo "no free port" >&2; exit 1; }
  # Tests trade durability for speed; MIRVO_PG_DURABLE=1 keeps the server's own (benchmarks' floors).
  fast="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  if [ "${MIRVO_PG_DURABLE:-0}" = 1 ]; then fast=""; fi
  as_pg "$bindir/pg_ctl" -D "$dir/data" -w -t 60 -l "$dir/server.log" \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 $fast -c max_connections=200" \
    start >/dev/null
  echo "$port" >"$dir/port"
  echo "postgresql://postgres@127.0.0.1:$port/postgres"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_pg "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
