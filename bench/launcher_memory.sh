#!/usr/bin/env bash
# Memory the way a user runs the app: the launcher (src/zemko, which loads the
# app's module) on a display (xcb, an Xvfb of the script's own), a returning
# user at the dashboard and after the first chat alert, settled 10 s. Beside it
# two anchors on the same display with the same settle, in the same run: an
# empty window (zk_bench_bare_window_app_libs, an empty QMainWindow linked to
# every library the app needs), and the same window also loading the plugins
# the launcher maps by its dashboard, the TLS backends with libssl and the SVG
# icon engine (zk_bench_bare_window_app_plugins); the script says which shared
# objects the launcher maps that this one does not. Goal: what the app adds, its
# PSS within the run at the dashboard less the second empty window's, <= 25 MB
# in every run; the figure over the first is printed beside it.
# Each reading gives four figures, each the median of five samples a second
# apart: from /proc/PID/smaps_rollup RSS (every page mapped, shared ones
# whole), PSS (each page split among the processes mapping it: the process's
# fair part of the machine's memory) and private (Private_Clean +
# Private_Dirty: the pages no other process maps); and PSS within the run
# (bench/run_pss.py: each page split only among the process and the desktop
# it runs on, the run's X server and sound server; not the test peer, which
# stands for a server on another machine). The machine's PSS moves with
# whatever else maps the same libraries (other builds and tests on a shared
# machine: 33 to 49 MB at the same RSS); the run's does not, and it is the
# figure of a desktop where nothing else maps them, so the goal is judged on
# it. Clean file pages a process
# stops mapping stay in the page cache, so a fall of RSS (or of private) that
# only unmaps them frees nothing; the machine's own figure is MemTotal -
# MemAvailable in /proc/meminfo. Beside it, the offscreen figure of
# bench/alert_memory.sh's app with the same settle.
#
# Each run, in a throw-away home:
#   1. zk_bench_alert_memory_app signs the peer's account in offscreen (first
#      start, lock set to a password, sign-in), is read at the dashboard and
#      after one message from the peer's friend, and is stopped: that leaves
#      the profile of a returning user;
#   2. the empty window opens on the display, settles, is read and is closed;
#   3. the launcher starts on that profile, its lock screen gets the password
#      typed (xdotool), and it is read at the dashboard (once the peer says
#      the IM socket of the second session opened) and after the friend's
#      next message (once libcanberra, opened by the alert's first play, is
#      mapped).
# Each reading's RSS is split by mapping: private memory (anonymous), the
# module's and the executable's file pages, the window's image shared with the
# X server, the X libraries and the xcb plugin, the GL stack, fonts and their
# caches, and the other libraries.
#
# The launcher talks to the deployment's compiled-in address, the test peer on
# 127.0.0.1:18080 (deploy/default.json), so the script runs itself in a
# network namespace of its own (unshare), where that port is free and the
# link the app counts as a network is a veth pair.
#
#   cmake --preset bench && cmake --build --preset bench \
#     --target zk_bench_alert_memory_app zk_bench_bare_window_app_libs zk_bench_bare_window_app_plugins \
#       zemko-peer zemko zemko_app
#   bench/launcher_memory.sh [runs]          (default 3)
#
# Needs Xvfb, xdotool, ip and unshare; PulseAudio where installed (a null
# sink of the run's own, so the alert really plays). ZK_BENCH_BUILD names
# another build folder (default build-bench), ZK_BENCH_SETTLE_S the settle.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${ZK_LAUNCHER_MEMORY_NS:-}" ]; then
  for tool in Xvfb xdotool ip unshare; do
    command -v "$tool" >/dev/null || { echo "$tool is required" >&2; exit 1; }
  done
  ns=(unshare -n)
  [ "$(id -u)" = 0 ] || ns=(unshare -rn)
  ZK_LAUNCHER_MEMORY_NS=1 exec "${ns[@]}" "$0" "$@"
fi

build=${ZK_BENCH_BUILD:-build-bench}
app=$build/bench/zk_bench_alert_memory_app
anchor=$build/bench/zk_bench_bare_window_app_libs
anchor_plugins=$build/bench/zk_bench_bare_window_app_plugins
module=$build/lib/zemko_app.so
zemko=$build/src/zemko
peer=$build/peer/zemko-peer
[ -x "$peer" ] || peer=$build/tests/peer/zemko-peer
runs=${1:-3}
goal_mb=25 # PSS within the run at the dashboard over the empty window's
sn=700100
port=18080
pin=2580 # the lock zk_bench_alert_memory_app sets
settle_s=${ZK_BENCH_SETTLE_S:-10}

for f in "$app" "$anchor" "$anchor_plugins" "$zemko" "$peer"; do
  [ -x "$f" ] || { echo "missing $f: build the bench preset first" >&2; exit 1; }
done
# The empty window stands for the app's libraries only while it loads the same.
libs() { ldd "$1" | awk '/=>/ { print $1 }' | sort -u; }
if [ -f "$module" ] && ! diff -q <(libs "$module") <(libs "$anchor") >/dev/null; then
  echo "note: the libraries of $anchor differ from the app module's (bench/CMakeLists.txt lists them):" >&2
  diff <(libs "$module") <(libs "$anchor") | grep '^[<>]' >&2 || true
fi

# The namespace's network: loopback, and a link that is up, so the app's
# reachability check finds a network.
ip link set lo up
ip link add zkbench0 type veth peer name zkbench1
ip link set zkbench1 up
ip addr add 10.213.0.1/24 dev zkbench0
ip link set zkbench0 up
ip route add default dev zkbench0

# shellcheck source=flow_common.sh
. bench/flow_common.sh

display=${ZK_BENCH_DISPLAY:-99}
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# "RSS r MB, PSS p MB, private v MB, PSS within the run w MB" of a memory_kb line.
figures() {
  # shellcheck disable=SC2086
  set -- $1
  echo "RSS $(mb "$1") MB, PSS $(mb "$2") MB, private $(mb "$3") MB, PSS within the run $(mb "$4") MB"
}
# "RSS_KB PSS_KB PRIVATE_KB RUN_PSS_KB", each the median of five samples a
# second apart, PID's pages within the run split among it and the desktop's
# processes (desktop: the X server and sound server); with ZK_BENCH_SMAPS_DIR set, the whole smaps is kept there as
# NAME.smaps for a closer look, the resident pages by ELF section as
# NAME.sections (bench/resident_sections.py, down to the small sections: a
# 60-line list left out the module's unwind tables) and the PSS within the run by
# mapped file as NAME.files (bench/run_pss.py --files) and what the heap holds
# as NAME.heap (bench/heap_blocks.py) and its threads by name as NAME.threads.
memory_kb() {
  if [ -n "${ZK_BENCH_SMAPS_DIR:-}" ]; then
    mkdir -p "$ZK_BENCH_SMAPS_DIR"
    cp "/proc/$1/smaps" "$ZK_BENCH_SMAPS_DIR/$2.smaps"
    python3 bench/resident_sections.py "$1" 400 >"$ZK_BENCH_SMAPS_DIR/$2.sections" 2>&1 || true
    python3 bench/run_pss.py --files "$1" "${desktop[@]}" >"$ZK_BENCH_SMAPS_DIR/$2.files" 2>&1 || true
    python3 bench/heap_blocks.py "$1" >"$ZK_BENCH_SMAPS_DIR/$2.heap" 2>&1 || true
    cat /proc/"$1"/task/*/comm 2>/dev/null | sort | uniq -c | sort -rn >"$ZK_BENCH_SMAPS_DIR/$2.threads" || true
  fi
  local samples=() i
  for i in 1 2 3 4 5; do
    [ "$i" = 1 ] || sleep 1
    samples+=("$(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { v += $2 } END { print r, p, v }' \
      "/proc/$1/smaps_rollup") $(python3 bench/run_pss.py "$1" "${desktop[@]}")")
  done
  printf '%s\n' "${samples[@]}" | awk '
    { for (f = 1; f <= 4; f++) v[f, NR] = $f }
    END {
      for (f = 1; f <= 4; f++) {
        for (i = 1; i <= NR; i++) s[i] = v[f, i]
        for (i = 2; i <= NR; i++) for (j = i; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
        printf "%s%s", s[int((NR + 1) / 2)], (f < 4 ? " " : "\n")
      }
    }'
}
# VmRSS split by mapping, "KEY MB" pairs on one line.
split_mb() {
  local exe
  exe=$(readlink "/proc/$1/exe")
  awk -v exe="$exe" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      f = (NF >= 6) ? $6 : ""
      if (f == exe) c = "exe"
      else if (f ~ /\/zemko_app\.so$/) c = "module"
      else if (f ~ /^\/memfd:xorg|^\/SYSV/) c = "x-image"
      else if (f ~ /\/lib(xcb|X11|Xau|Xdmcp|Xext|Xrender|Xcursor|Xfixes|Xi|ICE|SM|xkbcommon)[^\/]*\.so|XcbQpa|platforms\/libqxcb|xcbglintegrations|platforminputcontexts/) c = "x-libs"
      else if (f ~ /\/lib(GL|GLX|GLdispatch|EGL|OpenGL|gbm|drm|LLVM|gallium|glapi)[^\/]*\.so|\/dri\//) c = "gl"
      else if (f ~ /\.(ttf|otf|ttc|pfb|pcf)(\.gz)?$|fontconfig\/.*\.cache-/) c = "fonts"
      else if (f ~ /^\//) c = "libs"
      else c = "anon"
      next
    }
    /^Rss:/ { kb[c] += $2 }
    END {
      n = split("anon module exe x-image x-libs gl fonts libs", order, " ")
      for (i = 1; i <= n; i++) printf "%s %.1f ", order[i], kb[order[i]] / 1024
      print ""
    }' "/proc/$1/smaps"
}
describe() {
  # shellcheck disable=SC2086
  set -- $1
  echo "private $2, the module $4, the executable $6, the window's image shared with X ${8}," \
    "X libraries and the xcb plugin ${10}, GL ${12}, fonts ${14}, other libraries ${16}"
}
kill_runs() {
  for p in "${pids[@]}"; do [ "$p" = "$xvfb_pid" ] || kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do [ "$p" = "$xvfb_pid" ] || wait "$p" 2>/dev/null || true; done
  pids=("$xvfb_pid")
  desktop=("$xvfb_pid")
}
pids+=("$xvfb_pid")
# What a desktop runs beside the app and shares its pages with; the peer and
# the readings' other programs are not of it.
desktop=("$xvfb_pid")

# One empty window's reading (memory_kb's line): BIN on the display, settled,
# read as run RUN's NAME and closed; the shared objects it maps go to
# HOME/NAME.so for the comparison with the launcher's.
anchor_reading() {
  local bin=$1 run=$2 name=$3 home=$4 pid figures_kb
  shift 4
  env "$@" DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bin" >"$home/$name.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 600); do
    DISPLAY=":$display" xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.1
  done
  DISPLAY=":$display" xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 ||
    { echo "run $run: $name never showed" >&2; tail -5 "$home/$name.log" >&2; kill "$pid" 2>/dev/null; return 1; }
  sleep "$settle_s"
  figures_kb=$(memory_kb "$pid" "run$run-$name")
  mapped_so "$pid" >"$home/$name.so"
  echo "run $run, $name (xcb) $(figures "$figures_kb"); RSS: $(describe "$(split_mb "$pid")")" >&2
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$figures_kb"
}
# The shared objects PID maps, one base name a line, the app's own left out.
mapped_so() {
  awk '$6 ~ /\.so/ { n = split($6, p, "/"); print p[n] }' "/proc/$1/maps" | grep -v '^zemko_app\.so$' | sort -u
}

# One run, on the last line (kB): the launcher's RSS, PSS, private and PSS
# within the run at the dashboard, the same after the alert, the offscreen
# app's at both, then the empty window's.
one_run() {
  local run=$1 home peer_pid app_pid anchor_pid zemko_pid line opened win geo='' w h
  # A run runs in a subshell of its own: what it started goes with it, also
  # when it fails (the script's own clean-up only sees the X server).
  trap kill_runs EXIT
  local off_before off_after empty before after
  home=$scratch/run$run
  mkdir -p "$home/home" "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  local envs=(HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime")
  "$peer" --port "$port" --sn "$sn" --quiet-friend >"$home/peer.log" 2>&1 &
  peer_pid=$!
  pids+=("$peer_pid")
  wait_line "$home/peer.log" '^zemko-peer listening' 60 >/dev/null
  if [ -z "${ZK_BENCH_NO_SOUND:-}" ] && command -v pulseaudio >/dev/null; then
    env "${envs[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
      -L module-null-sink -L module-native-protocol-unix >"$home/pulse.log" 2>&1 &
    pids+=("$!")
    desktop+=("$!")
    for _ in $(seq 200); do [ -S "$home/runtime/pulse/native" ] && break; sleep 0.05; done
  fi

  # 1. Offscreen, the first start: the figure beside, and the returning user's profile.
  env "${envs[@]}" QT_QPA_PLATFORM=offscreen "$app" "http://127.0.0.1:$port" "$sn" >"$home/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  wait_line "$home/app.log" '^at-dashboard|^failed' 180 | grep -q '^at-dashboard' || exit 1
  sleep "$settle_s"
  off_before=$(memory_kb "$app_pid" "run$run-offscreen-dashboard")
  echo "run $run, offscreen at the dashboard $(figures "$off_before"); RSS: $(describe "$(split_mb "$app_pid")")" >&2
  curl -fsS "http://127.0.0.1:$port/dev/im/friend-write?sn=$sn&text=Are%20you%20there%3F" >/dev/null
  line=$(wait_line "$home/app.log" '^alert-done|^failed' 120)
  case $line in alert-done*) ;; *) echo "run $run (offscreen): $line" >&2; exit 1 ;; esac
  sleep "$settle_s"
  off_after=$(memory_kb "$app_pid" "run$run-offscreen-alert")
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true

  # 2. The empty windows on the display, alone with the desktop, the same settle.
  empty=$(anchor_reading "$anchor" "$run" empty-window "$home" "${envs[@]}") || exit 1
  empty_plugins=$(anchor_reading "$anchor_plugins" "$run" empty-window-plugins "$home" "${envs[@]}") || exit 1

  # 3. The launcher on a display, the same profile: a returning user.
  opened=$(grep -c "^im socket of $sn open" "$home/peer.log" || true)
  env "${envs[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$zemko" >"$home/zemko.log" 2>&1 &
  zemko_pid=$!
  pids+=("$zemko_pid")
  # The lock screen: its password field has the focus in the middle of the window.
  win=
  for _ in $(seq 600); do
    win=$(DISPLAY=":$display" xdotool search --onlyvisible --name '^Zem Ko$' 2>/dev/null | tail -1 || true)
    [ -n "$win" ] && geo=$(DISPLAY=":$display" xdotool getwindowgeometry --shell "$win" 2>/dev/null || true) &&
      w=$(sed -n 's/^WIDTH=//p' <<<"$geo") && [ "${w:-0}" -gt 400 ] && break
    sleep 0.1
  done
  [ -n "$geo" ] || { echo "run $run: the launcher's window never showed" >&2; tail -20 "$home/zemko.log" >&2; exit 1; }
  h=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
  # The lock screen: its password field is in the middle of the window. Keys
  # that come before the click has made the window active are dropped, so the
  # click goes first and the password is typed over the field's whole text,
  # again until the session opens.
  for _ in 1 2 3 4 5; do
    DISPLAY=":$display" xdotool mousemove --window "$win" $((w / 2)) $((h / 2)) click 1
    sleep 1
    DISPLAY=":$display" xdotool key ctrl+a type --delay 40 "$pin"
    DISPLAY=":$display" xdotool key Return
    for _ in $(seq 300); do
      [ "$(grep -c "^im socket of $sn open" "$home/peer.log" || true)" -gt "$opened" ] && break 2
      sleep 0.05
    done
  done
  [ "$(grep -c "^im socket of $sn open" "$home/peer.log" || true)" -gt "$opened" ] ||
    { echo "run $run: the launcher's session never opened" >&2; tail -5 "$home/zemko.log" >&2; exit 1; }
  sleep "$settle_s"
  before=$(memory_kb "$zemko_pid" "run$run-launcher-dashboard")
  # The anchor stands for the launcher's libraries only while it maps the same.
  if ! diff -q <(mapped_so "$zemko_pid") "$home/empty-window-plugins.so" >/dev/null; then
    echo "run $run: shared objects the launcher maps at the dashboard and the empty window with plugins does not (<), and back (>):" >&2
    diff <(mapped_so "$zemko_pid") "$home/empty-window-plugins.so" | grep '^[<>]' >&2 || true
  fi
  echo "run $run, the launcher (xcb) at the dashboard $(figures "$before"); RSS: $(describe "$(split_mb "$zemko_pid")")" >&2
  curl -fsS "http://127.0.0.1:$port/dev/im/friend-write?sn=$sn&text=Still%20there%3F" >/dev/null
  for _ in $(seq 1200); do grep -q 'libcanberra' "/proc/$zemko_pid/maps" && break; sleep 0.1; done
  grep -q 'libcanberra' "/proc/$zemko_pid/maps" || echo "run $run: no alert sound opened" >&2
  sleep "$settle_s"
  after=$(memory_kb "$zemko_pid" "run$run-launcher-alert")
  echo "run $run, the launcher (xcb) after the first alert $(figures "$after"); RSS: $(describe "$(split_mb "$zemko_pid")")" \
    "(offscreen after the alert: $(figures "$off_after"))" >&2
  kill_runs
  echo "$before $after $off_before $off_after $empty $empty_plugins"
}

# Per reading (launcher at the dashboard, after the alert; offscreen the same)
# and figure (rss, pss, private, run), the runs' values in kB.
declare -A got
for run in $(seq "$runs"); do
  read -r -a v < <(one_run "$run" | tail -1)
  [ "${#v[@]}" = 24 ] || { echo "run $run failed" >&2; exit 1; }
  i=0
  for reading in xb xa ob oa ew ep; do
    for figure in rss pss private run; do
      got[$reading.$figure]+="${v[$i]} "
      i=$((i + 1))
    done
  done
done

range() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo / 1024, hi / 1024 }'; }
# The three figures of a reading over the runs.
line_of() {
  # shellcheck disable=SC2086
  echo "RSS $(range ${got[$1.rss]}) MB, PSS $(range ${got[$1.pss]}) MB, private $(range ${got[$1.private]}) MB," \
    "PSS within the run $(range ${got[$1.run]}) MB"
}
# What the app adds in each run: the launcher's PSS within the run at the
# dashboard less an empty window's of the same run, for each empty window; the
# goal is judged on the one that loads the launcher's plugins too, in the worst run.
# shellcheck disable=SC2086
read -r -a at_dashboard <<<"${got[xb.run]}"
# "a / b / c" MB of what the app adds over the empty window READING, run by run.
added_over() {
  local at_anchor i out=()
  # shellcheck disable=SC2086
  read -r -a at_anchor <<<"${got[$1.run]}"
  for i in "${!at_dashboard[@]}"; do out+=($((at_dashboard[i] - at_anchor[i]))); done
  printf '%s\n' "${out[@]}"
}
as_mb() { awk '{ printf "%s%.1f", (NR > 1 ? " / " : ""), $1 / 1024 }'; }
worst_added=$(added_over ep | sort -n | tail -1)
verdict=$(awk -v k="$worst_added" -v g="$goal_mb" 'BEGIN { print (k / 1024 <= g) ? "met" : "MISSED" }')
echo "the launcher on a display (xcb), a returning user, settled ${settle_s} s:"
echo "  at the dashboard: $(line_of xb)"
echo "  after the first alert: $(line_of xa)"
echo "the empty window with the app's libraries (xcb), the same display and settle:"
echo "  $(line_of ew)"
echo "the empty window with the app's libraries and the launcher's TLS and SVG icon plugins:"
echo "  $(line_of ep)"
echo "what the app adds at the dashboard over the empty window with the libraries, run by run:" \
  "$(added_over ew | as_mb) MB"
echo "what the app adds at the dashboard over the empty window with the libraries and plugins, run by run:" \
  "$(added_over ep | as_mb) MB (goal <= $goal_mb MB)  $verdict"
echo "offscreen (zk_bench_alert_memory_app, first start), the same settle:"
echo "  at the dashboard: $(line_of ob)"
echo "  after the first alert: $(line_of oa)"
echo "$runs runs, load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
