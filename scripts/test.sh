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
# A test that times out runs once more: Qt's GStreamer player can deadlock
# between its streaming thread and the caller while a clip prerolls, which
# the real-backend voice tests meet now and then. A test that hangs every
# time still fails.
ctest --preset ci -j "$(nproc)" --repeat after-timeout:2
