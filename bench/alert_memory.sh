#!/usr/bin/env bash
# Memory of the app signed in at the dashboard, before and after the first
# chat alert (goal: RSS <= 80 MB after it). Each reading gives RSS, PSS (each
# page split among the processes mapping it) and private memory
# (Private_Clean + Private_Dirty) from /proc/PID/smaps_rollup; see
# bench/launcher_memory.sh for what each counts. Each run starts the test peer
# and the app (zk_bench_alert_memory_app: the app composed as its main()
# composes it, in a throw-away home, offscreen), sets the lock and signs the
# peer's account in, reads its memory at the dashboard once the start has
# settled, has the peer's scripted friend write one message
# ("/dev/im/friend-write"), waits for the line that says the alert's sound was
# handed on, lets it settle and reads again; it also counts the media
# libraries the process has mapped and, at the dashboard, splits RSS into the
# heap and other anonymous memory (RssAnon), the app's executable file pages
# and the shared libraries' and fonts' file pages.
# Each run also starts the anchor: the same, with the alert's sound played
# through the media module (Qt Multimedia) as alerts were before. Where
# PulseAudio is installed each start gets a sound service of its own (a null
# sink), so the sounds really play.
#
#   cmake --preset bench && cmake --build --preset bench \
#     --target zk_bench_alert_memory_app zemko-peer zk_media_qt
#   bench/alert_memory.sh [runs]          (default 3)
#
# ZK_BENCH_BUILD names another build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZK_BENCH_BUILD:-build-bench}
app=$build/bench/zk_bench_alert_memory_app
peer=$build/peer/zemko-peer
[ -x "$peer" ] || peer=$build/tests/peer/zemko-peer
runs=${1:-3}
goal_mb=80
sn=700100
settle_s=${ZK_BENCH_SETTLE_S:-5}

for f in "$app" "$peer"; do
  [ -x "$f" ] || { echo "missing $f: build the bench preset first" >&2; exit 1; }
done

# shellcheck source=flow_common.sh
. bench/flow_common.sh

# "RSS_KB PSS_KB PRIVATE_KB"
memory_kb() {
  awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { v += $2 } END { print r, p, v }' \
    "/proc/$1/smaps_rollup"
}
media_libs() { grep -cE 'zk_media_qt|libQt6Multimedia|libgst' "/proc/$1/maps" || true; }
# "ANON_KB EXE_KB" : private memory, and the executable's own file pages mapped.
split_kb() {
  local exe
  exe=$(readlink "/proc/$1/exe")
  awk '/^RssAnon:/ { print $2 }' "/proc/$1/status" | tr '\n' ' '
  awk -v exe="$exe" '/^[0-9a-f]+-[0-9a-f]+ / { mine = ($6 == exe) } mine && /^Rss:/ { kb += $2 } END { print kb + 0 }' "/proc/$1/smaps"
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# "RSS r MB, PSS p MB, private v MB" of a memory_kb line.
figures() {
  # shellcheck disable=SC2086
  set -- $1
  echo "RSS $(mb "$1") MB, PSS $(mb "$2") MB, private $(mb "$3") MB"
}

# One start of the app: at the dashboard and after the alert, RSS, PSS and
# private each (kB), on the last line. mode: event
# (the app's own alert) or media (the anchor: the same sound through the media module).
one_run() {
  local run=$1 mode=$2 anon exe home port peer_pid app_pid before after media_before media_after line sound
  home=$scratch/$mode$run
  mkdir -p "$home/home" "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  # A free loopback port for the peer.
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$peer" --port "$port" --sn "$sn" --quiet-friend >"$home/peer.log" 2>&1 &
  peer_pid=$!
  pids+=("$peer_pid")
  wait_line "$home/peer.log" '^zemko-peer listening' 60 >/dev/null

  # A sound service of the run's own (PulseAudio into a null sink), so both
  # sounds really play; ZK_BENCH_NO_SOUND=1 measures without one.
  if [ -z "${ZK_BENCH_NO_SOUND:-}" ] && command -v pulseaudio >/dev/null; then
    HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime \
      pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
      -L module-null-sink -L module-native-protocol-unix >"$home/pulse.log" 2>&1 &
    pids+=("$!")
    for _ in $(seq 200); do [ -S "$home/runtime/pulse/native" ] && break; sleep 0.05; done
  fi

  local extra=()
  [ "$mode" = media ] && extra=(media)
  HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=offscreen \
    "$app" "http://127.0.0.1:$port" "$sn" ${extra[@]+"${extra[@]}"} >"$home/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  wait_line "$home/app.log" '^at-dashboard|^failed' 180 | grep -q '^at-dashboard' || exit 1
  # The dashboard's first loads come in meanwhile (the friend is told not to greet).
  sleep "$settle_s"
  before=$(memory_kb "$app_pid")
  read -r anon exe < <(split_kb "$app_pid")
  media_before=$(media_libs "$app_pid")

  curl -fsS "http://127.0.0.1:$port/dev/im/friend-write?sn=$sn&text=Are%20you%20there%3F" >/dev/null
  line=$(wait_line "$home/app.log" '^alert-done|^failed' 120)
  case $line in alert-done*) ;; *) echo "run $run ($mode): $line" >&2; exit 1 ;; esac
  sleep "$settle_s"
  after=$(memory_kb "$app_pid")
  media_after=$(media_libs "$app_pid")
  sound=$(grep -m1 '^sound:' "$home/app.log" || true)

  echo "run $run, $mode: at the dashboard $(figures "$before") (of RSS: anonymous $(mb "$anon") MB, the" \
    "executable's pages $(mb "$exe") MB, libraries and fonts $(mb $((${before%% *} - anon - exe))) MB; media libraries" \
    "mapped: $media_before), after the first alert $(figures "$after") (media libraries mapped: $media_after);" \
    "${line#alert-done }${sound:+; $sound}" >&2
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
  echo "$before $after"
}

# Per reading (b: at the dashboard, a: after the alert, m: the anchor after
# it) and figure (rss, pss, private), the runs' values in kB.
declare -A got
keep() {
  local reading=$1 figure
  shift
  for figure in rss pss private; do
    got[$reading.$figure]+="$1 "
    shift
  done
}
for run in $(seq "$runs"); do
  read -r -a v < <(one_run "$run" event | tail -1)
  keep b "${v[@]:0:3}"
  keep a "${v[@]:3:3}"
  read -r -a v < <(one_run "$run" media | tail -1)
  keep m "${v[@]:3:3}"
done

range() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo / 1024, hi / 1024 }'; }
line_of() {
  # shellcheck disable=SC2086
  echo "RSS $(range ${got[$1.rss]}) MB, PSS $(range ${got[$1.pss]}) MB, private $(range ${got[$1.private]}) MB"
}
# shellcheck disable=SC2086
worst=$(printf '%s\n' ${got[a.rss]} | sort -n | tail -1)
verdict=$(awk -v k="$worst" -v g="$goal_mb" 'BEGIN { print (k / 1024 <= g) ? "met" : "not met" }')
echo "signed in at the dashboard: $(line_of b)"
echo "after the first alert: $(line_of a) (goal RSS <= $goal_mb MB: $verdict)"
echo "the anchor, the same alert played through the media module: $(line_of m)"
echo "$runs runs, load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
