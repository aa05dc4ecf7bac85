#!/usr/bin/env bash
# Runs every benchmark of the bench preset's build one after another and ends
# with one summary line: how many met their goals and which printed MISSED.
# Exit 1 when any missed or failed, so a miss is seen; a benchmark that judges
# no goal (no "(goal ...) met" line, or a goal whose run did not happen) fails
# too, as nothing was checked. Run it on a quiet machine:
# ratios and limits are CPU times, frame goals the worst frame by the wall clock,
# which other builds beside them lengthen.
#
#   bench/run_all.sh                 # every build-bench/bench/zk_bench_*
#   bench/run_all.sh chat_list kex   # only those whose names hold one of these
#
# ZK_BENCH_LOGS (default /tmp/zk-bench-logs) keeps each benchmark's output.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=build-bench/bench
logs=${ZK_BENCH_LOGS:-/tmp/zk-bench-logs}
mkdir -p "$logs"
if [ ! -d "$dir" ]; then
  echo "no $dir: cmake --preset bench && cmake --build --preset bench" >&2
  exit 2
fi

picked=()
for exe in "$dir"/zk_bench_*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  name=$(basename "$exe")
  # Programs the scripts start (the memory app, the start-up windows) are no benchmarks themselves.
  case "$name" in zk_bench_alert_memory_app | zk_bench_bare_window* | zk_bench_label_window*) continue ;; esac
  if [ $# -gt 0 ]; then
    keep=
    for want in "$@"; do [[ "$name" == *"$want"* ]] && keep=1; done
    [ -n "$keep" ] || continue
  fi
  picked+=("$exe")
done

met=0
missed=()
failed=()
for exe in "${picked[@]}"; do
  name=$(basename "$exe")
  log="$logs/$name.log"
  echo "== $name (load $(cut -d' ' -f1 /proc/loadavg))"
  if ! QT_QPA_PLATFORM=offscreen "$exe" >"$log" 2>&1; then
    failed+=("$name")
    echo "   failed, see $log"
    continue
  fi
  # A verdict line reads "... (goal <= 16 ms)  met" or "... MISSED".
  if ! grep -Eq '\(goal [^)]*\)[[:space:]]+(met|MISSED)' "$log"; then
    failed+=("$name")
    echo "   failed: no goal line, see $log"
  elif grep -Eq '[[:space:]]not run$|no worst frame' "$log"; then
    failed+=("$name")
    grep -E '[[:space:]]not run$|no worst frame' "$log" | sed 's/^/   unjudged: /'
  elif grep -q "MISSED" "$log"; then
    missed+=("$name")
    grep "MISSED" "$log" | sed 's/^/   /'
  else
    met=$((met + 1))
  fi
done

echo "bench: ${met} of ${#picked[@]} met their goals; missed: ${missed[*]:-none}; failed: ${failed[*]:-none}"
[ ${#missed[@]} -eq 0 ] && [ ${#failed[@]} -eq 0 ]
