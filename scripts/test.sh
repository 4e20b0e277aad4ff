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
ctest --preset "$preset" -j "$jobs"
