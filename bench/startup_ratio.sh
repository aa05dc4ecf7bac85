#!/usr/bin/env bash
# Start-up cost of the app against the plainest Qt Widgets program, side by side
# under one Xvfb: CPU time (user + system) and wall time from launch to the
# first frame drawn (the splash for the app), the median of N launches of each,
# and their ratios. Four programs, launched in turn so that all see the same
# machine:
#   empty window   an empty QMainWindow of the app's size: the anchor
#   text window    the same window showing one line of text (QLabel), which
#                  pays the font system's start as the app's splash does
#   text + libs    the text window linked to every library the app needs at
#                  start: what the app pays before any code of its own runs
#   app            the app, until its first window (the launcher's start-up
#                  card) has drawn
#   app's window   the app again, until its own window (the splash page, drawn
#                  once the launcher has loaded the app's module) has drawn
#
#   cmake --preset bench && cmake --build --preset bench
#   bench/startup_ratio.sh [runs]          (default 15)
#
# ZK_BENCH_BUILD names another build folder (default build-bench), ZK_BENCH_APP
# another app binary, ZK_BENCH_DISPLAY the first X display number to try (99).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZK_BENCH_BUILD:-build-bench}
app=${ZK_BENCH_APP:-$build/src/zemko}
module=${ZK_BENCH_MODULE:-$build/lib/zemko_app.so}
bare=$build/bench/zk_bench_bare_window
label=$build/bench/zk_bench_label_window
floor=$build/bench/zk_bench_label_window_app_libs
probe=$(realpath "$build/bench/libzk_first_frame_probe.so")
runs=${1:-15}
cpu_goal=1.5

for f in "$app" "$module" "$bare" "$label" "$floor" "$probe"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build the bench preset first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is required (scripts/install.sh installs it)" >&2; exit 1; }

# The floor stands for the app's module only while both load the same libraries.
libs() { ldd "$1" | awk '/=>/ { print $1 }' | sort; }
if ! diff -q <(libs "$module") <(libs "$floor") >/dev/null; then
  echo "note: the libraries of $floor differ from the app module's (bench/CMakeLists.txt lists them):" >&2
  diff <(libs "$module") <(libs "$floor") | grep '^[<>]' >&2 || true
fi

# A display of our own and a throw-away home, so nothing of the user's is read.
display=${ZK_BENCH_DISPLAY:-99}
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

# One launch to the first frame: "wall cpu user sys faults". skip: the
# windows to let draw before the one measured.
measure() {
  local skip=$1 t0 line
  shift
  t0=$(date +%s%N)
  line=$(ZK_PROBE_SKIP_WINDOWS=$skip ZK_PROBE_T0_NS=$t0 LD_PRELOAD=$probe timeout 60 "$@" 2>/dev/null | grep '^first_frame' || true)
  [ -n "$line" ] || { echo "no first frame from $*" >&2; exit 1; }
  echo "$line" | sed -E 's/.*wall_ms=([0-9.]+) cpu_ms=([0-9.]+) user_ms=([0-9.]+) sys_ms=([0-9.]+) faults=([0-9]+).*/\1 \2 \3 \4 \5/'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=(bare label floor app window)
declare -A prog=([bare]=$bare [label]=$label [floor]=$floor [app]=$app [window]=$app)
declare -A skip=([bare]=0 [label]=0 [floor]=0 [app]=0 [window]=1)
# Warm the page cache (and the app's first-run files), then alternate.
for n in "${names[@]}"; do measure "${skip[$n]}" "${prog[$n]}" >/dev/null; : >"$scratch/$n"; done
for _ in $(seq "$runs"); do
  for n in "${names[@]}"; do measure "${skip[$n]}" "${prog[$n]}" >>"$scratch/$n"; done
done

declare -A wall cpu user sys faults
for n in "${names[@]}"; do
  wall[$n]=$(cut -d' ' -f1 "$scratch/$n" | median)
  cpu[$n]=$(cut -d' ' -f2 "$scratch/$n" | median)
  user[$n]=$(cut -d' ' -f3 "$scratch/$n" | median)
  sys[$n]=$(cut -d' ' -f4 "$scratch/$n" | median)
  faults[$n]=$(cut -d' ' -f5 "$scratch/$n" | median)
done

row() {
  awk -v what="$1" -v w="${wall[$2]}" -v c="${cpu[$2]}" -v u="${user[$2]}" -v s="${sys[$2]}" -v f="${faults[$2]}" \
    'BEGIN { printf "  %-31s cpu %6.1f ms (user %5.1f, sys %5.1f)  wall %6.1f ms  faults %5d\n", what, c, u, s, w, f }'
}
ratio() {
  awk -v what="$1" -v a="${cpu[$2]}" -v b="${cpu[$3]}" -v wa="${wall[$2]}" -v wb="${wall[$3]}" -v goal="${4:-}" 'BEGIN {
    printf "  %-36s cpu %5.2fx  wall %5.2fx", what, a / b, wa / wb
    if (goal != "") printf "  (goal cpu <= %.2fx)  %s", goal, (a / b <= goal) ? "met" : "MISSED"
    printf "\n"
  }'
}

echo "start to first frame, median of $runs launches of each under Xvfb"
row "empty window (anchor)" bare
row "text window" label
row "text window + app's libraries" floor
row "app (start-up card)" app
row "app's window (splash page)" window
echo "ratios:"
ratio "app / empty window" app bare "$cpu_goal"
ratio "app / text window" app label
ratio "app's window / empty window" window bare
ratio "text + libraries / empty window" floor bare
