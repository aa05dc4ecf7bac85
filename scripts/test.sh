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
# A test process that crashes leaves its frames on standard error (the test
# main's signal handler) and a core file: with the kernel's core_pattern a
# plain name (Debian's default "core"), it is written in the crashed test's
# working directory, build-ci/tests/; with a pipe there ("|..."), the program
# named there keeps it (systemd-coredump: coredumpctl list).
ulimit -c unlimited 2>/dev/null || ulimit -c "$(ulimit -H -c)" 2>/dev/null || true
echo "core files: $(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo unknown) (limit $(ulimit -c))"
# glibc's allocator checks every free in full without its per-thread cache
# and fast bins (they take the small frees with almost no checks), and
# MALLOC_PERTURB_ fills what is freed and what is handed out, so a bad free or
# a use after free stops near the fault rather than at exit. Measured on the
# core, IM and composed-app tests: 1 to 4 per cent more CPU time.
export GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.mxfast=0
export MALLOC_PERTURB_=165
# A test that times out runs once more: Qt's GStreamer player can deadlock
# between its streaming thread and the caller while a clip prerolls, which
# the real-backend voice tests meet now and then. A test that hangs every
# time still fails.
ctest --preset ci -j "$(nproc)" --repeat after-timeout:2
