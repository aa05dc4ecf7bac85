#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang 14, libFuzzer, ASan, UBSan)
# and runs each for a bounded time from its seeds and regression inputs. What
# the runs find goes under build-fuzz/: new inputs in corpus/<target>/, inputs
# that broke a target in artifacts/<target>/.
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
[ $# -gt 0 ] && shift
scripts/install.sh --fuzz
cmake --preset fuzz
cmake --build --preset fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/*/; do targets+=("$(basename "$d")"); done
fi
failed=()
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  artifacts="build-fuzz/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  inputs=("tests/fuzz/$t/seeds")
  [ -d "tests/fuzz/$t/regressions" ] && inputs+=("tests/fuzz/$t/regressions")
  echo "== $t: ${seconds}s"
  if ! "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "${inputs[@]}"; then
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs under build-fuzz/artifacts/)" >&2
  exit 1
fi
