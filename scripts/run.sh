#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on the embedded demo database.
# Without a display it starts a virtual one (Xvfb), says so, and writes a screenshot of the window.
#   scripts/run.sh [--rebuild-demo] [extra mirvo-host options]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

rebuild=no
if [ "${1:-}" = "--rebuild-demo" ]; then rebuild=yes; shift; fi

scripts/setup.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mirvo-host mirvo-demo mirvo_classificacao_final

mkdir -p build/demo
demo="$root/build/demo/mirvo-demo.db"
if [ "$rebuild" = yes ]; then rm -f "$demo" "$demo-wal" "$demo-shm"; fi
if [ ! -f "$demo" ]; then
  echo "Building the demo plant in $demo"
  build/apps/mirvo-demo/mirvo-demo build --database "sqlite:$demo" --classified 12
fi

screenshot_args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 9))"
  echo "No display found: starting a virtual display (Xvfb $display)."
  Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
  sleep 1
  # Nobody can work a window on a virtual display: show it, photograph it, and stop.
  echo "The window is shown for a few seconds; its screenshot is written to build/demo/station.png."
  screenshot_args=(--screenshot "$root/build/demo/station.png" --quit-after 5000)
fi

exec_args=(--library "$root/build/src/module/libmirvo_classificacao_final.so"
           --server "sqlite:$demo" --user OPERADOR --company 1 --modal "${screenshot_args[@]}" "$@")
echo "Starting the station: build/apps/mirvo-host/mirvo-host ${exec_args[*]}"
build/apps/mirvo-host/mirvo-host "${exec_args[@]}"
