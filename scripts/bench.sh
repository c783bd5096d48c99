#!/usr/bin/env bash
# The station's benchmarks in one table: builds them in release mode (build-bench/), builds demo plants of
# 10 thousand and 2 million history records on SQLite and on a durable PostgreSQL (kept in build-bench/ for
# the next run), runs each benchmark on each plant and prints p50, p99, the ratio to the engine's minimal
# durable commit (the floor) and the ratio 2M/10k.
#   scripts/bench.sh                    everything (the first run builds the plants: about 10 minutes)
#   MIRVO_BENCH_SIZES="10000" MIRVO_BENCH_ENGINES="sqlite" scripts/bench.sh
# The machine should be otherwise idle while it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sizes=(${MIRVO_BENCH_SIZES:-10000 2000000})
engines=(${MIRVO_BENCH_ENGINES:-sqlite postgresql})
out=$root/build-bench
mkdir -p "$out/plantas" "$out/resultados"

scripts/setup.sh >&2
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRVO_BUILD_BENCHMARKS=ON -DMIRVO_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$out" --target mirvo-demo bench_station bench_station_gravacao bench_segunda_via bench_comandos >&2

# The plants' day, so every run reads the same "today".
export MIRVO_DB_CLOCK="2026-12-16 10:00:00"
export MIRVO_DB_PASSWORD_BENCH=mirvo-test MIRVO_TEST_PG_PASSWORD=mirvo-test
pgdir=$out/pg
pgurl=""
cleanup() { [ -z "$pgurl" ] || scripts/pg-test-server.sh stop "$pgdir" || true; }
trap cleanup EXIT
if [[ " ${engines[*]} " == *" postgresql "* ]]; then
  pgurl=$(MIRVO_PG_DURABLE=1 scripts/pg-test-server.sh start "$pgdir")
fi
pgbase=${pgurl%/postgres}

demo=$out/apps/mirvo-demo/mirvo-demo
plant() { # engine size -> address of the plant, built when missing
  local engine=$1 size=$2
  if [ "$engine" = sqlite ]; then
    local file=$out/plantas/demo-$size.db
    if [ ! -f "$file" ]; then
      echo "building the SQLite plant with $size history records" >&2
      "$demo" build --database "sqlite:$file" --history "$size" --classified 12 >&2
    fi
    echo "sqlite:$file"
  else
    local name=demo_$size
    if [ ! -f "$pgdir/$name.built" ]; then
      echo "building the PostgreSQL plant with $size history records" >&2
      # The demo builder fills a database; the server makes it.
      PGPASSWORD=mirvo-test psql -q -h 127.0.0.1 -p "${pgbase##*:}" -U postgres -d postgres \
        -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" >/dev/null
      "$demo" build --database "$pgbase/$name" --password-env MIRVO_DB_PASSWORD_BENCH --replace \
        --history "$size" --classified 12 >&2
      touch "$pgdir/$name.built"
    fi
    echo "$pgbase/$name"
  fi
}

# A copy the run may change (the save flow classifies carcasses of today).
copy() { # engine address -> address of a fresh copy
  local engine=$1 address=$2
  if [ "$engine" = sqlite ]; then
    cp "${address#sqlite:}" "$out/plantas/copia.db"
    echo "sqlite:$out/plantas/copia.db"
  else
    local port=${pgbase##*:}
    PGPASSWORD=mirvo-test psql -q -h 127.0.0.1 -p "$port" -U postgres -d postgres \
      -c "DROP DATABASE IF EXISTS copia" -c "CREATE DATABASE copia TEMPLATE ${address##*/}" >/dev/null
    echo "$pgbase/copia"
  fi
}

run() { # engine size program [filter [part]]
  local engine=$1 size=$2 program=$3 filter=${4:-.} part=${5:-all}
  local address
  address=$(copy "$engine" "$(plant "$engine" "$size")")
  MIRVO_BENCH_DATABASE=$address MIRVO_BENCH_PASSWORD=mirvo-test \
    "$out/benchmarks/station/$program" --benchmark_filter="$filter" --benchmark_format=json \
    --benchmark_out="$out/resultados/$engine-$size-$program-$part.json" --benchmark_out_format=json >/dev/null
}

rm -f "$out"/resultados/*.json
for engine in "${engines[@]}"; do
  for size in "${sizes[@]}"; do
    echo "running on $engine, $size history records" >&2
    run "$engine" "$size" bench_station
    # Each save benchmark classifies today's carcasses: each gets a fresh copy of the plant.
    part=0
    for filter in '^BM_PacoteAteEtiquetasEReinicio' '^BM_CommitMinimo' '^BM_FluxoCompleto/servico:-1/' \
                  '^BM_FluxoCompleto/servico:0/' '^BM_FluxoCompleto/servico:1/' '^BM_FluxoCompleto/servico:2/'; do
      run "$engine" "$size" bench_station_gravacao "$filter" $((part += 1))
    done
    MIRVO_BENCH_PRINTER_PORT=0 run "$engine" "$size" bench_segunda_via
    run "$engine" "$size" bench_comandos
  done
done

python3 - "$out/resultados" "${engines[*]}" "${sizes[*]}" <<'PY'
import json, os, sys

folder, engines, sizes = sys.argv[1], sys.argv[2].split(), [int(s) for s in sys.argv[3].split()]
rows = {}  # (engine, size, name) -> (p50, p99)
for file in sorted(os.listdir(folder)):
    engine, size = file.split('-')[0], int(file.split('-')[1])
    with open(os.path.join(folder, file)) as f:
        for b in json.load(f).get('benchmarks', []):
            if 'p50_ms' in b and not b.get('error_occurred'):
                # The name with its arguments (the service's state), without the run settings.
                parts = [x for x in b['name'].split('/')
                         if not x.startswith(('iterations:', 'min_time:', 'manual_time', 'real_time'))]
                rows[(engine, size, '/'.join(parts))] = (b['p50_ms'], b['p99_ms'])
floor_name = 'BM_CommitMinimo'
names = sorted({k[2] for k in rows if k[2] != floor_name}) + [floor_name]
print(f"{'benchmark':48} {'engine':10} {'history':>9} {'p50 ms':>8} {'p99 ms':>8} {'p50/floor':>9} {'2M/10k':>7}")
for name in names:
    for engine in engines:
        for size in sizes:
            if (engine, size, name) not in rows:
                continue
            p50, p99 = rows[(engine, size, name)]
            floor = rows.get((engine, size, floor_name))
            ratio = f"{p50 / floor[0]:.1f}" if floor and floor[0] > 0 and name != floor_name else ''
            small = rows.get((engine, min(sizes), name))
            growth = f"{p50 / small[0]:.2f}" if small and small[0] > 0 and size != min(sizes) else ''
            print(f"{name:48} {engine:10} {size:>9} {p50:8.2f} {p99:8.2f} {ratio:>9} {growth:>7}")
PY
