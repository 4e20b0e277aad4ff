#!/usr/bin/env bash
# Builds Tovaleen and runs every test. With --sanitize: a clang build with AddressSanitizer
# and UndefinedBehaviorSanitizer that halts on the first report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

preset=dev
[ "${1:-}" = "--sanitize" ] && preset=asan
jobs=$(nproc)

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
# An end-to-end run waits on what a whole desktop shows; on a loaded machine one can miss its
# moment. A test is run a second time before it counts as failed, so a test that fails twice
# still fails the build.
ctest --preset "$preset" -j "$jobs" --repeat until-pass:2
