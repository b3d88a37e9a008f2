#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the game.
#   ./zentak.sh [ARGS...]   build, then start the game (ARGS pass through)
#   ./zentak.sh test        build, then run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev qt6-tools-dev xvfb xauth
  fonts-dejavu-core libgl1-mesa-dri gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libfluidsynth-dev libjack-jackd2-dev timgm6mb-soundfont libcdio-dev libcdio-paranoia-dev sox
  clang-14 libclang-rt-14-dev  # libFuzzer for tests/fuzz (CI runs every fuzz target briefly)
  poppler-utils  # pdftotext: the printing tests read back the PDFs they print
  ccache  # compile cache for rebuilds
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
  fi
}

# A compile cache, where there is one, makes rebuilds (and CI on a machine
# that built before) much shorter; paths are taken relative to the tree.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {
  cmake -S . -B "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
  cmake --build "${BUILD_DIR:-build}" -j"$(nproc)"
}

install_missing
if [ "${1:-}" = "test" ]; then
  shift
  build
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
  ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
  exit $?
fi

build
home=build/zentak
if [ -x "$home/zentak" ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
    # No screen: the game runs the demo scenario unattended and prints its
    # summary (ZENTAK_SEED=N makes the run repeatable).
    export QT_QPA_PLATFORM=offscreen
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
      XDG_RUNTIME_DIR="$(mktemp -d)"
      chmod 700 "$XDG_RUNTIME_DIR"
      export XDG_RUNTIME_DIR
    fi
    exec "$home/zentak" /S:demo.scn --print-summary
  fi
  exec "$home/zentak" "$@"
fi
# Without the game window, the main job is the demo scenario run headless.
exec "$home/zentak-cli" run demo.scn --home "$home" "$@"
