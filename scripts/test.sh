#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (SQLite, a live PostgreSQL, widgets offscreen).
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# MIRVO_WERROR=ON makes compiler warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

sanitize=OFF
builddir=build
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=ON
  builddir=build-asan
fi

scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

cmake -S . -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRVO_SANITIZE=$sanitize \
  -DMIRVO_WERROR="${MIRVO_WERROR:-OFF}" >/dev/null
cmake --build "$builddir"

pgdir=$(mktemp -d /tmp/mirvo-pg.XXXXXX)
cleanup() { scripts/pg-test-server.sh stop "$pgdir" || true; rm -rf "$pgdir"; }
trap cleanup EXIT
export MIRVO_TEST_PG_PASSWORD=mirvo-test
MIRVO_TEST_PG_URL=$(scripts/pg-test-server.sh start "$pgdir")
export MIRVO_TEST_PG_URL
echo "test PostgreSQL at $MIRVO_TEST_PG_URL"

export QT_QPA_PLATFORM=offscreen
if [ "$sanitize" = ON ]; then
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
ctest --test-dir "$builddir" --output-on-failure -j2 --timeout 900
