#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. Unless ZK_NO_PEER is
# set, the test peer is started beside it so the app has a server to talk to.
#   scripts/run.sh [--port N] [location]
# --port N: the peer listens on N (and N + 10, N + 20) instead of 18080, and
# the app is built with a copy of the local deployment that names N
# (build/local-deployment/, see scripts/local_deployment.cmake): the server's
# address is compiled in. A later start without --port goes back to
# deploy/default.json; a deployment file of your own (-DZK_DEPLOYMENT) is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
port=18080
case "${1:-}" in
  --port) [ $# -ge 2 ] || { echo "run.sh: --port needs a number" >&2; exit 2; }; port=$2; shift 2 ;;
  --port=*) port=${1#--port=}; shift ;;
esac
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$port))" -lt 1 ] || [ "$((10#$port))" -gt 65515 ]; then
  echo "run.sh: the port must be a whole number from 1 to 65515 (the peer takes N + 10 and N + 20 too): $port" >&2
  exit 2
fi
port=$((10#$port))
scripts/install.sh
local_deployment="$PWD/build/local-deployment/deployment.json"
deployment=()
if [ "$port" -ne 18080 ]; then
  cmake -DPORT="$port" -DOUT="$PWD/build/local-deployment" -P scripts/local_deployment.cmake
  deployment=(-DZK_DEPLOYMENT="$local_deployment")
elif [ "$(sed -n 's/^ZK_DEPLOYMENT:[A-Z]*=//p' build/CMakeCache.txt 2>/dev/null)" = "$local_deployment" ]; then
  deployment=(-DZK_DEPLOYMENT="$PWD/deploy/default.json")
fi
cmake --preset default ${deployment[@]+"${deployment[@]}"}
cmake --build --preset default --target zemko zemko-peer
peer_pid=""
if [ -z "${ZK_NO_PEER:-}" ] && [ -x build/tests/peer/zemko-peer ]; then
  # The peer prints the codes it sends ("code email alice 123456"); they also
  # go to build/zemko-peer.log, to find them among the app's own lines.
  # ZK_PEER_ARGS passes more options, for example a staff account with a desk of
  # flow to-dos: ZK_PEER_ARGS="--account staff --password Staffpass#1 --staff", or a chat
  # list of 5,000 conversations: ZK_PEER_ARGS="--account alice --password Alice#2024 --conversations 5000".
  read -ra peer_args <<< "${ZK_PEER_ARGS:-}"
  build/tests/peer/zemko-peer --port "$port" ${peer_args[@]+"${peer_args[@]}"} > >(tee build/zemko-peer.log) &
  peer_pid=$!
  trap '[ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true' EXIT
  trap 'exit 130' INT TERM
fi
# The in-app web view's engine will not run its sandbox as root: without one,
# and with software GL, only then.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
  export LIBGL_ALWAYS_SOFTWARE=1
fi
build/src/zemko "$@"
