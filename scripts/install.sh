#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: only
# missing packages are installed, and apt-get update runs only when needed.
# With --fuzz, also the compiler of the fuzz preset (clang 14 and libFuzzer);
# with --dev, the tools that regenerate test fixtures and the code order (python3-pycryptodome for
# tests/data/wallet_login/make_fixtures.py, valgrind for bench/code_order.sh and
# the memcheck pass, xdotool for bench/launcher_memory.sh).
set -euo pipefail

PACKAGES=(
  ca-certificates
  cmake ninja-build g++ lld ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  qt6-websockets-dev qt6-httpserver-dev qt6-multimedia-dev qt6-positioning-dev qt6-webengine-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  nlohmann-json3-dev libboost-dev libsqlite3-dev
  libsodium-dev libssl-dev libsecp256k1-dev libargon2-dev
  libqrencode-dev libzxing-dev libicu-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libcanberra-dev libcanberra0 libcanberra-pulse sound-theme-freedesktop
  xvfb xauth fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = "--dev" ]; then
  PACKAGES+=(python3-pycryptodome valgrind xdotool)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Commands that may come from elsewhere (npm ships with other Node.js builds):
# Debian's package only when the command is missing.
for c in git npm; do
  command -v "$c" >/dev/null 2>&1 || missing+=("$c")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm (installed above) fetches the post-quantum C sources at configure time.
if ! command -v npm >/dev/null 2>&1; then
  echo "install: npm is required to fetch the post-quantum sources" >&2
  exit 1
fi
