#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# The ci preset (build-ci/) skips optimisation and debug information: a cold
# build of the whole suite costs about a fifth less, and assertions stay on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
