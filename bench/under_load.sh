#!/usr/bin/env bash
# Runs one command beside busy processes, twice the cores unless -n says, the
# command in a session of its own as a desktop starts a program.
#
#   bench/under_load.sh build-bench/bench/zk_bench_sys_ops
#   bench/under_load.sh -n 30 --apart bench/run_all.sh chat_list
#
# By default the busy processes share one session, as a build started from a
# terminal does: the kernel's autogroups then give that session and the command
# a fair share each. --apart gives each busy process a session of its own, as
# that many separate programs would be: the harshest case, where a frame of more
# than about the kernel's base slice (3 ms at 15 cores) of CPU waits behind them.
# Only the processes this script started are stopped, whatever the command does.
set -uo pipefail

n=$((2 * $(nproc)))
apart=
while [ $# -gt 0 ]; do
  case "$1" in
    -n) n=$2; shift 2 ;;
    --apart) apart=1; shift ;;
    --) shift; break ;;
    -*) echo "usage: $0 [-n N] [--apart] command [args...]" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-n N] [--apart] command [args...]" >&2; exit 2; }

busy=()
group=
stop() {
  [ -n "$group" ] && kill -- "-$group" 2>/dev/null
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait 2>/dev/null
}
trap stop EXIT
trap 'exit 130' INT TERM

if [ -n "$apart" ]; then
  for ((i = 0; i < n; i++)); do
    setsid yes >/dev/null &
    busy+=($!)
  done
else
  # setsid in a background job runs in place, so $! leads the new session's group.
  setsid bash -c "for ((i = 0; i < $n; i++)); do yes >/dev/null & done; wait" &
  group=$!
fi
sleep 2
echo "under load: $n busy processes$([ -n "$apart" ] && echo ', each in its own session' || echo ' in one session'); $(uptime)"
setsid --wait "$@"
rc=$?
echo "under load: done; $(uptime)"
exit $rc
