#!/usr/bin/env bash
# Read Along's delays through a private speech-dispatcher with espeak-ng (as the end-to-end runs
# start it): runs bench_read_along, the mark-to-highlight delay, against it.
# Usage: read-along.sh BUILD_DIR [BENCHMARK ARGUMENTS...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=()
start_display() { :; } # offscreen: no display needed
. "$source/tests/e2e/speech-common.sh"
trap 'stop_started; rm -rf "$work"' EXIT
start_speech_daemon
"$build/bench/bench_read_along" "$@"
