#!/usr/bin/env bash
# Installs what is missing (Debian 12), configures and builds Tarvo.
# Sourced by run.sh and test.sh; BUILD_DIR and TARVO_BUILD_TYPE may be set.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
TARVO_BUILD_TYPE="${TARVO_BUILD_TYPE:-RelWithDebInfo}"

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins
  qt6-translations-l10n
  libsqlite3-dev libzip-dev libxlsxwriter-dev libsodium-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
)

# Only for the tests (test.sh): a virtual X screen and a small window
# manager, for the window-placement test under real window frames.
TEST_PACKAGES=(
  xvfb xauth openbox
)

install_missing_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Instalando paquetes: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_tarvo() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TARVO_BUILD_TYPE" >/dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}

install_missing_packages "${PACKAGES[@]}"
if [ "${TARVO_TEST_SETUP:-0}" = 1 ]; then
  install_missing_packages "${TEST_PACKAGES[@]}"
fi
build_tarvo
