#!/usr/bin/env bash
# Builds Tovaleen and opens the bundled sample book.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --runtime
cmake --preset dev -DTOVALEEN_TESTS=OFF -DTOVALEEN_BENCH=OFF > /dev/null
cmake --build --preset dev -j "$(nproc)"
if [ -x build/dev/app/tovaleen ]; then
  exec build/dev/app/tovaleen books/sample/sample.ubk
fi
# Until the reader's window exists, show what it would make of the sample book.
exec build/dev/tools/tovaleen-tool check books/sample/sample.ubk
