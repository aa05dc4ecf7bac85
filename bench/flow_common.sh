# Sourced by the benchmark scripts that drive the app against the test peer:
# a scratch folder and the processes started, both gone at exit, and a wait
# for a line of a log.
scratch=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits until file has a line matching pattern (cap in seconds); the line, or fails.
wait_line() {
  local file=$1 pattern=$2 cap=$3 i
  for ((i = 0; i < cap * 20; i++)); do
    if grep -m1 -E "$pattern" "$file" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "no line /$pattern/ in $file after ${cap} s:" >&2
  tail -20 "$file" >&2
  return 1
}
