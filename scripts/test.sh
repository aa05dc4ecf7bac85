#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# The ci preset (build-ci/) skips optimisation and debug information, which
# makes a cold build cheaper; assertions stay on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
cmake --preset ci
# The fuzz preset is configured (seconds) wherever its compiler is, so a
# broken fuzz build shows here; scripts/fuzz.sh installs clang and builds it.
if command -v clang++-14 >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
