#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on the embedded demo database with the demo line
# running: the traceability services on loopback, a reader on a pseudo-terminal fed by the line simulator,
# a scale weighing the halves ahead of the reader, and the printer ports written to files.
# With a display the station is left to the operator while the line runs (the keyboard works at any time).
# Without one it runs for a while under a virtual display (Xvfb) and writes a screenshot and a summary.
#   scripts/run.sh [--rebuild-demo] [--sem-linha] [extra mirvo-host options]
#   --sem-linha      the bare station on the demo database, as a typing reader would use it
#   MIRVO_DEMO_SEGUNDOS  how long a run without a display lasts (default 45)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

rebuild=no
line=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --rebuild-demo) rebuild=yes; shift ;;
    --sem-linha) line=no; shift ;;
    *) break ;;
  esac
done

scripts/setup.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mirvo-host mirvo-demo mirvo_classificacao_final fake-services

demo_dir="$root/build/demo"
mkdir -p "$demo_dir"
helpers=()
stop_helpers() {
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_helpers EXIT

headless=no
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=yes
  display=":$((90 + RANDOM % 9))"
  echo "No display found: starting a virtual display (Xvfb $display)."
  Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  helpers+=($!)
  export DISPLAY=$display
  sleep 1
fi

host_args=(--library "$root/build/src/module/libmirvo_classificacao_final.so" --user OPERADOR --company 1 --modal)

if [ "$line" = no ]; then
  demo="$demo_dir/mirvo-demo.db"
  if [ "$rebuild" = yes ]; then rm -f "$demo" "$demo-wal" "$demo-shm"; fi
  if [ ! -f "$demo" ]; then
    echo "Building the demo plant in $demo"
    build/apps/mirvo-demo/mirvo-demo build --database "sqlite:$demo" --classified 12
  fi
  if [ "$headless" = yes ]; then
    # Nobody can work a window on a virtual display: show it, photograph it, and stop.
    echo "The window is shown for a few seconds; its screenshot is written to build/demo/station.png."
    host_args+=(--screenshot "$demo_dir/station.png" --quit-after 5000)
  fi
  host_args+=(--server "sqlite:$demo" "$@")
  echo "Starting the station: build/apps/mirvo-host/mirvo-host ${host_args[*]}"
  build/apps/mirvo-host/mirvo-host "${host_args[@]}"
  exit 0
fi

# ---- The demo line. Its plant is built afresh on every run: the line classifies today's carcasses.
linha_db="$demo_dir/linha.db"
etiquetas="$demo_dir/etiquetas"
servicos_log="$demo_dir/servicos.jsonl"
mensagens="$demo_dir/mensagens.txt"
rm -rf "$etiquetas" "$linha_db" "$linha_db-wal" "$linha_db-shm"
mkdir -p "$etiquetas"
: >"$servicos_log"
: >"$mensagens"
workstation=DEMO-LINHA

wait_for_line() { # file pattern: the first line of the file matching the pattern, waited for 20 s
  for _ in $(seq 200); do
    if grep -q "$2" "$1" 2>/dev/null; then grep -m1 "$2" "$1"; return 0; fi
    sleep 0.1
  done
  echo "run.sh: nothing like '$2' in $1" >&2
  cat "$1" >&2
  return 1
}

build/apps/fake-services/fake-services --port 0 --grading-port 0 --record "$servicos_log" \
  >"$demo_dir/servicos.log" 2>&1 &
helpers+=($!)
wait_for_line "$demo_dir/servicos.log" '^ready' >/dev/null
service_port=$(wait_for_line "$demo_dir/servicos.log" '^traceability ' | cut -d' ' -f2)
grading_port=$(wait_for_line "$demo_dir/servicos.log" '^grading ' | cut -d' ' -f2)

echo "Building the demo line's plant in $linha_db (services on 127.0.0.1:$service_port and :$grading_port)"
build/apps/mirvo-demo/mirvo-demo build --database "sqlite:$linha_db" --classified 12 --workstation "$workstation" \
  --reader-type S --reader-port COM1 --printer1 LPT1 --service-port "$service_port" \
  --grading-port "$grading_port"

if [ "$headless" = yes ]; then pace=2000; else pace=3000; fi
build/apps/mirvo-demo/mirvo-demo line --database "sqlite:$linha_db" --balanca --intervalo-ms "$pace" \
  --falhas 8 --semente "${MIRVO_DEMO_SEMENTE:-1}" --mantem-aberto >"$demo_dir/linha.log" 2>&1 &
helpers+=($!)
reader=$(wait_for_line "$demo_dir/linha.log" '^leitor: ' | cut -d' ' -f2)

# The plant's reader port reaches the simulator; every printer port the plant's devices use is a file.
printf '[Ports]\nCOM1=%s\n' "$reader" >"$demo_dir/portas-seriais.ini"
{
  echo '[Ports]'
  for port in LPT1 LPT2 LPT3 PRN TSPRN; do echo "$port=$etiquetas/${port,,}.txt"; done
} >"$demo_dir/portas-impressora.ini"
export MIRVO_SERIAL_PORTS="$demo_dir/portas-seriais.ini" MIRVO_PRINTER_PORTS="$demo_dir/portas-impressora.ini"
export ClientName=$workstation

# Halves classified, carcasses with both halves classified, carcasses printed.
halves_sql="SELECT COALESCE(SUM(CLASSIFICADO), 0) + COALESCE(SUM(CLASSIFICADO_BANDA_B), 0),
  COALESCE(SUM(CLASSIFICADO * CLASSIFICADO_BANDA_B), 0), COALESCE(SUM(IMPRIMIU), 0)
  FROM MIRVO_PEC__REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1"
read -r halves_before carcasses_before printed_before < <(sqlite3 -separator ' ' "$linha_db" "$halves_sql")

echo "Reader: $reader (the line's log: build/demo/linha.log)"
echo "Labels: $etiquetas/ (one file per printer port, holding its last print)"
echo "Services: 127.0.0.1:$service_port; what they received: build/demo/servicos.jsonl"
echo "Messages the station shows: build/demo/mensagens.txt"
host_args+=(--server "sqlite:$linha_db" --message-log "$mensagens")
if [ "$headless" = yes ]; then
  seconds=${MIRVO_DEMO_SEGUNDOS:-45}
  echo "The line runs for $seconds s under the virtual display; then build/demo/station.png and build/demo/resumo.txt."
  host_args+=(--screenshot "$demo_dir/station.png" --screenshot-at-quit --quit-after "$((seconds * 1000))")
else
  echo "The line is running: the station is yours at any time (F1 lists the keys). Close it to stop the line."
fi
host_args+=("$@")
echo "Starting the station: build/apps/mirvo-host/mirvo-host ${host_args[*]}"
build/apps/mirvo-host/mirvo-host "${host_args[@]}"

if [ "$headless" = yes ]; then
  read -r halves_after carcasses_after printed_after < <(sqlite3 -separator ' ' "$linha_db" "$halves_sql")
  reports=$(grep -c '"path":"/Vandorix/Envia' "$servicos_log" || true)
  # The halves the reports were about: the carcass's barcode and the band number of each body.
  reported_halves=$({ grep '"path":"/Vandorix/Envia' "$servicos_log" || true; } | awk '{
      code = match($0, /in_cod_barra_ind\\":\\"[^\\]*/) ? substr($0, RSTART + 21, RLENGTH - 21) : ""
      band = match($0, /in_nr_banda\\":[0-9]+/) ? substr($0, RSTART + 14, RLENGTH - 14) : ""
      print code, band }' | sort -u | wc -l)
  {
    echo "Linha de demonstração: $(date '+%d/%m/%Y %H:%M:%S'), ${seconds} s"
    echo "Leituras enviadas: $(grep -c ' lida$' "$demo_dir/linha.log" || true), leituras falhas: $(grep -c ' leitura falha$' "$demo_dir/linha.log" || true), etiquetas lidas de novo: $(grep -c ' repetida$' "$demo_dir/linha.log" || true)"
    echo "Pesagens da balança: $(grep -c '^balança:' "$demo_dir/linha.log" || true)"
    echo "Carcaças classificadas: $((carcasses_after - carcasses_before)) (bandas: $((halves_after - halves_before)))"
    echo "Etiquetas: $((printed_after - printed_before)) carcaças marcadas impressas; a última impressão de cada porta em build/demo/etiquetas/: $(cd "$etiquetas" && ls | tr '\n' ' ')"
    echo "Relatórios entregues aos serviços: $reports (de $reported_halves bandas)"
    echo "Mensagens mostradas: $(wc -l <"$mensagens")"
    sed 's/^/  /' "$mensagens"
    echo "Imagem da estação: build/demo/station.png"
  } >"$demo_dir/resumo.txt"
  cat "$demo_dir/resumo.txt"
fi
