#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# The ci preset (build-ci/) skips optimisation and debug information, which
# makes a cold build cheaper; assertions stay on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
