#!/usr/bin/env bash
# Start-up cost of the app against a bare Qt Widgets window, side by side under
# one Xvfb: wall time and CPU time from launch to the first frame drawn (the
# splash for the app), the median of N runs of each, and their ratios.
#
#   cmake --preset bench && cmake --build --preset bench
#   bench/startup_ratio.sh [runs]          (default 15)
#
# ZK_BENCH_BUILD names another build folder (default build-bench), ZK_BENCH_APP
# another app binary.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZK_BENCH_BUILD:-build-bench}
app=${ZK_BENCH_APP:-$build/src/zemko}
bare=$build/bench/zk_bench_bare_window
probe=$(realpath "$build/bench/libzk_first_frame_probe.so")
runs=${1:-15}
cpu_goal=1.5

for f in "$app" "$bare" "$probe"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build the bench preset first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is required (scripts/install.sh installs it)" >&2; exit 1; }

# A display of our own and a throw-away home, so nothing of the user's is read.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
scratch=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# One launch to the first frame: "wall cpu" in milliseconds.
measure() {
  local t0 line
  t0=$(date +%s%N)
  line=$(ZK_PROBE_T0_NS=$t0 LD_PRELOAD=$probe timeout 60 "$@" 2>/dev/null | grep '^first_frame' || true)
  [ -n "$line" ] || { echo "no first frame from $*" >&2; exit 1; }
  echo "$line" | sed -E 's/.*wall_ms=([0-9.]+) cpu_ms=([0-9.]+).*/\1 \2/'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the page cache for both, then alternate so both see the same machine.
measure "$bare" >/dev/null
measure "$app" >/dev/null
: >"$scratch/bare" && : >"$scratch/app"
for _ in $(seq "$runs"); do
  measure "$bare" >>"$scratch/bare"
  measure "$app" >>"$scratch/app"
done

bare_wall=$(cut -d' ' -f1 "$scratch/bare" | median)
bare_cpu=$(cut -d' ' -f2 "$scratch/bare" | median)
app_wall=$(cut -d' ' -f1 "$scratch/app" | median)
app_cpu=$(cut -d' ' -f2 "$scratch/app" | median)

awk -v bw="$bare_wall" -v bc="$bare_cpu" -v aw="$app_wall" -v ac="$app_cpu" -v n="$runs" -v goal="$cpu_goal" 'BEGIN {
  printf "start to first frame, median of %d runs under Xvfb\n", n
  printf "  bare Qt window   wall %7.1f ms   cpu %7.1f ms\n", bw, bc
  printf "  app (splash)     wall %7.1f ms   cpu %7.1f ms\n", aw, ac
  printf "  ratio            wall %7.2fx     cpu %7.2fx  (goal cpu <= %.2fx)  %s\n", aw / bw, ac / bc, goal,
         (ac / bc <= goal) ? "met" : "MISSED"
}'
