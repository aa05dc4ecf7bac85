#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. While the deployment is
# the default local one, the test peer is started beside it so the app has a
# server to talk to.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
cmake --preset default
cmake --build --preset default --target zemko zemko-peer
peer_pid=""
if [ -z "${ZK_NO_PEER:-}" ] && [ -x build/tests/peer/zemko-peer ]; then
  # The peer prints the codes it sends ("code email alice 123456"); they also
  # go to build/zemko-peer.log, to find them among the app's own lines.
  # ZK_PEER_ARGS passes more options, for example a staff account with a desk of
  # flow to-dos: ZK_PEER_ARGS="--account staff --password Staffpass#1 --staff", or a chat
  # list of 5,000 conversations: ZK_PEER_ARGS="--account alice --password Alice#2024 --conversations 5000".
  read -ra peer_args <<< "${ZK_PEER_ARGS:-}"
  build/tests/peer/zemko-peer --port 18080 ${peer_args[@]+"${peer_args[@]}"} > >(tee build/zemko-peer.log) &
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
