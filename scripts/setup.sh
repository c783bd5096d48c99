#!/usr/bin/env bash
# Installs every system package the build, the demo and the tests need.
# Idempotent: installs only what is missing. Runs as root (or through sudo).
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ lld pkg-config git clang-format
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev
  libsqlite3-dev sqlite3 libsodium-dev libcurl4-openssl-dev nlohmann-json3-dev libcups2-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libclang-rt-14-dev
  postgresql-15 postgresql-15-orafce postgresql-contrib libpq-dev
  xvfb xauth x11-apps imagemagick fonts-dejavu-core fonts-urw-base35 libzint-dev zbar-tools
  socat cups cups-client cups-bsd
  dpkg-dev help2man file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
echo "setup: done"
