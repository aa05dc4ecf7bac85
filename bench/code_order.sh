#!/usr/bin/env bash
# Writes cmake/zemko_code_order.txt, the order the link lays the app's code out
# in (cmake/ZkCodeOrder.cmake): the app's functions that start-up,
# sign-in, the dashboard and the first chat alert run, one mangled name a line,
# first-called first, a returning user's before the others'. Only functions
# that ran are listed; everything else follows them in the text, so what
# those paths touch sits in a few megabytes at its front instead of all over
# it.
#
# The calls are recorded on the real, optimised binaries (Valgrind's callgrind,
# which dumps the functions that ran every few million basic blocks; the first
# dump a function shows up in gives its place), so the names are the ones the
# link sees, clones and inlined copies the optimiser made included:
#   1. the app (src/zemko, the launcher, and the module it loads) from its
#      start to its first frame under Xvfb
#      (ZK_EXIT_AFTER_FIRST_FRAME=1), a second start of its profile;
#   2. the flow of bench/alert_memory.sh: zk_bench_alert_memory_app against the
#      test peer in a throw-away home, offscreen: first start, lock set, sign-in,
#      the dashboard, one message from the peer's friend and its alert, and
#      what runs after them in the app's first minute;
#   3. the launcher on the profile the flow left, a returning user: its lock
#      opened with the flow's password (typed by xdotool), the dashboard and
#      the next alert. The launcher talks to the deployment's compiled-in
#      address (127.0.0.1:18080), so with xdotool, ip and unshare at hand the
#      script runs itself in a network namespace of its own (as
#      bench/launcher_memory.sh does) and the flow's peer listens there.
# It takes about four minutes.
#
#   cmake --preset bench && cmake --build --preset bench \
#     --target zk_bench_alert_memory_app zemko-peer zemko
#   bench/code_order.sh [out]     (default cmake/zemko_code_order.txt)
#
# ZK_BENCH_BUILD names another build folder (default build-bench). The order
# outlives small code changes (names it lists that are gone are skipped at the
# link); rerun it when start-up or the dashboard have changed much.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${ZK_CODE_ORDER_NS:-}" ] && command -v xdotool >/dev/null && command -v ip >/dev/null &&
  command -v unshare >/dev/null; then
  ns=(unshare -n)
  [ "$(id -u)" = 0 ] || ns=(unshare -rn)
  ZK_CODE_ORDER_NS=1 exec "${ns[@]}" "$0" "$@"
fi

build=${ZK_BENCH_BUILD:-build-bench}
app=$build/bench/zk_bench_alert_memory_app
zemko=$build/src/zemko
peer=$build/peer/zemko-peer
[ -x "$peer" ] || peer=$build/tests/peer/zemko-peer
out=${1:-cmake/zemko_code_order.txt}
sn=700100
# Basic blocks between two dumps: a few dumps before the first frame.
every_bb=${ZK_CODE_ORDER_EVERY_BB:-2000000}

for f in "$app" "$peer"; do
  [ -x "$f" ] || { echo "missing $f: build the bench preset first" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "valgrind is required" >&2; exit 1; }

# shellcheck source=flow_common.sh
. bench/flow_common.sh

port=
if [ -n "${ZK_CODE_ORDER_NS:-}" ]; then
  # Loopback, and a link that is up, so the app's reachability check finds a network.
  ip link set lo up
  ip link add zkorder0 type veth peer name zkorder1
  ip link set zkorder1 up
  ip addr add 10.213.1.1/24 dev zkorder0
  ip link set zkorder0 up
  ip route add default dev zkorder0
  port=18080
fi

# A throw-away home in $1; its environment, a variable a line.
home_env() {
  local h=$1
  mkdir -p "$h/home" "$h/config" "$h/data" "$h/cache" "$h/runtime"
  chmod 700 "$h/runtime"
  printf '%s\n' "HOME=$h/home" "XDG_CONFIG_HOME=$h/config" "XDG_DATA_HOME=$h/data" "XDG_CACHE_HOME=$h/cache" \
    "XDG_RUNTIME_DIR=$h/runtime"
}

grind=(valgrind --tool=callgrind --demangle=no --compress-strings=no --dump-every-bb="$every_bb")

# 1. The app's start to its first frame, under an Xvfb of its own.
if [ -x "$zemko" ] && command -v Xvfb >/dev/null; then
  display=${ZK_BENCH_DISPLAY:-99}
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=("$!")
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
  mapfile -t start_env < <(home_env "$scratch/start")
  # The first start writes the profile; the second, the one every start
  # after it is, is recorded.
  env "${start_env[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb ZK_EXIT_AFTER_FIRST_FRAME=1 \
    timeout 60 "$zemko" >"$scratch/start.log" 2>&1 || true
  env "${start_env[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb ZK_EXIT_AFTER_FIRST_FRAME=1 \
    timeout 600 "${grind[@]}" --callgrind-out-file="$scratch/1start.cg" "$zemko" >>"$scratch/start.log" 2>&1 || true
  echo "recorded the app's start to its first frame" >&2
else
  echo "note: no $zemko or no Xvfb: the app's own start is not recorded" >&2
fi

# 2. The flow of alert_memory.sh.
mapfile -t flow_env < <(home_env "$scratch/flow")
[ -n "$port" ] || port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$peer" --port "$port" --sn "$sn" --quiet-friend >"$scratch/peer.log" 2>&1 &
pids+=("$!")
wait_line "$scratch/peer.log" '^zemko-peer listening' 60 >/dev/null
if command -v pulseaudio >/dev/null; then
  env "${flow_env[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L module-null-sink -L module-native-protocol-unix >"$scratch/pulse.log" 2>&1 &
  pids+=("$!")
  for _ in $(seq 200); do [ -S "$scratch/flow/runtime/pulse/native" ] && break; sleep 0.05; done
fi
env "${flow_env[@]}" QT_QPA_PLATFORM=offscreen \
  "${grind[@]}" --callgrind-out-file="$scratch/2flow.cg" "$app" "http://127.0.0.1:$port" "$sn" >"$scratch/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
app_start=$SECONDS
line=$(wait_line "$scratch/app.log" '^at-dashboard|^failed' 900)
case $line in at-dashboard*) ;; *) echo "$line" >&2; tail -20 "$scratch/app.log" >&2; exit 1 ;; esac
echo "recorded the first start, the sign-in and the dashboard" >&2
# The dashboard's first loads come in before the message does.
sleep 10
curl -fsS "http://127.0.0.1:$port/dev/im/friend-write?sn=$sn&text=Are%20you%20there%3F" >/dev/null
line=$(wait_line "$scratch/app.log" '^alert-done|^failed' 600)
case $line in alert-done*) ;; *) echo "$line" >&2; tail -20 "$scratch/app.log" >&2; exit 1 ;; esac
# What an app left at the dashboard runs in its first minute comes too (the
# media cache's upkeep starts 30 s in).
left=$((60 - (SECONDS - app_start)))
sleep $((left > 5 ? left : 5))
kill -TERM "$app_pid"
wait "$app_pid" 2>/dev/null || true
echo "recorded the first alert ($line)" >&2

# 3. The launcher, a returning user on the flow's profile.
if [ -n "${ZK_CODE_ORDER_NS:-}" ] && [ -n "${display:-}" ] && [ -x "$zemko" ]; then
  opened=$(grep -c "^im socket of $sn open" "$scratch/peer.log" || true)
  env "${flow_env[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
    "${grind[@]}" --callgrind-out-file="$scratch/3return.cg" "$zemko" >"$scratch/return.log" 2>&1 &
  zemko_pid=$!
  pids+=("$zemko_pid")
  # The lock screen: the app's window (not the 160-point card), its password field in the middle.
  w=0
  for _ in $(seq 6000); do
    win=$(DISPLAY=":$display" xdotool search --onlyvisible --name '^Zem Ko$' 2>/dev/null | tail -1 || true)
    if [ -n "$win" ]; then
      geo=$(DISPLAY=":$display" xdotool getwindowgeometry --shell "$win" 2>/dev/null || true)
      w=$(sed -n 's/^WIDTH=//p' <<<"$geo")
      [ "${w:-0}" -gt 400 ] && break
    fi
    sleep 0.1
  done
  h=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
  # Keys that come before the click has made the window active are dropped:
  # the click first, then the password typed over the field's whole text,
  # again until the session opens.
  for _ in 1 2 3 4 5; do
    sleep 10
    DISPLAY=":$display" xdotool mousemove --window "$win" $((w / 2)) $((h / 2)) click 1
    sleep 10
    DISPLAY=":$display" xdotool key ctrl+a type --delay 100 2580
    DISPLAY=":$display" xdotool key Return
    for _ in $(seq 900); do
      [ "$(grep -c "^im socket of $sn open" "$scratch/peer.log" || true)" -gt "$opened" ] && break 2
      sleep 0.1
    done
  done
  if [ "$(grep -c "^im socket of $sn open" "$scratch/peer.log" || true)" -gt "$opened" ]; then
    sleep 20
    curl -fsS "http://127.0.0.1:$port/dev/im/friend-write?sn=$sn&text=Still%20there%3F" >/dev/null
    for _ in $(seq 3000); do grep -q libcanberra "/proc/$zemko_pid/maps" 2>/dev/null && break; sleep 0.1; done
    sleep 10
    echo "recorded a returning user's start, unlock and dashboard" >&2
  else
    echo "note: the launcher's lock did not open; its start is recorded alone" >&2
  fi
  kill -TERM "$zemko_pid"
  wait "$zemko_pid" 2>/dev/null || true
fi

# The dumps, a run's numbered ones in the order they were written, then the
# one at its exit: the returning user first (every start but the first is
# one, so what it runs stays together at the front), then the start of a
# profile without an account, then the flow's first start and sign-in; of
# each, the functions that ran
# of the objects the build folder holds (the executables, and the app's
# modules where its code lives in one), each name once, where it first shows
# up. Names those objects do not define (addresses, PLT stubs) are left out.
dumps=()
for run in "$scratch"/3return.cg "$scratch"/1start.cg "$scratch"/2flow.cg; do
  while read -r d; do dumps+=("$d"); done < <(find "$scratch" -name "${run##*/}.*" | sort -V)
  [ -f "$run" ] && dumps+=("$run")
done
root=$(realpath "$build")/
awk -v root="$root" '
  FNR == 1 { ob = "" }
  /^ob=/ { ob = substr($0, 4) }
  /^fn=/ && index(ob, root) == 1 {
    f = substr($0, 4); sub(/'\''[0-9]+$/, "", f)
    if (!(f in seen)) { seen[f] = 1; print ob "\t" f }
  }
' "${dumps[@]}" >"$scratch/ran"
mapfile -t objects < <(cut -f1 "$scratch/ran" | sort -u)
nm --defined-only "${objects[@]}" | awk 'NF == 3 && $2 ~ /[tTwW]/ { print $3 }' | sort -u >"$scratch/defined"
# The vtables' stubs of imported functions (cmake/vtable_imports_link.py) are
# put first by the link itself.
cut -f2 "$scratch/ran" | grep -v '^__wrap_' |
  awk 'NR == FNR { ok[$1] = 1; next } $1 in ok' "$scratch/defined" - >"$scratch/order"
# Functions a page-fault sample of the returning user's dashboard found past the
# recorded ones (perf record -e page-faults -d on the launcher; the recording's
# dumps miss them): kept across recordings, after the recorded ones.
faults=cmake/zemko_code_order_faults.txt
[ -f "$faults" ] && awk 'NR == FNR { seen[$0] = 1; next } !($0 in seen)' "$scratch/order" "$faults" >>"$scratch/order"
mv "$scratch/order" "$out"
echo "$(wc -l <"$out") functions, $(du -k "$out" | cut -f1) KB: $out" >&2
