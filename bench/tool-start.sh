#!/usr/bin/env bash
# tovaleen-tool's start as a person meets it: `check` of a book that does not exist, whole
# process, beside its floor, a process that loads only QtCore and does nothing with it
# (bench_tool_floor_core), in turns. Prints ours, the floor and their ratio (the goal: within
# 1.3 x the floor).
#
# Usage: tool-start.sh BUILD_DIR    (RUNS=N sets the number of turns)
set -euo pipefail
build=$(cd "$1" && pwd)
timer=$build/bench/bench_side_by_side
[ -x "$timer" ] || { echo "no $timer: build with TOVALEEN_BENCH"; exit 1; }
echo "tovaleen-tool check of a missing book beside a QtCore-only process"
"$timer" --runs "${RUNS:-500}" --ours-status 1 \
  -- "$build/tools/tovaleen-tool" check /nonexistent/tovaleen-bench/book.ubk \
  -- "$build/bench/bench_tool_floor_core"
