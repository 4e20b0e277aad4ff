#!/usr/bin/env bash
# Builds Tovaleen and opens the bundled sample book.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --runtime
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/app/tovaleen books/sample/sample.ubk
