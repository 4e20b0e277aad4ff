#!/usr/bin/env bash
# Times Listen in the real reader: the end-to-end run (tests/e2e/listen-e2e.sh) reads a book
# into a sound server of its own, two LibriVox recordings and an espeak-ng reading played with
# paplay, and this prints how long after each word's end in the played audio its heard row was
# written: every delay, the median, the 95th percentile and the worst. The word ends are the
# recognizer's own in the whole recording (tovaleen-tool score), the start of the audio the
# moment paplay was started, so the figures include paplay's start-up.
# Usage: bench/listen.sh BUILD_DIR [SHOTS_DIR]
set -euo pipefail
build=${1:?usage: bench/listen.sh BUILD_DIR [SHOTS_DIR]}
source=$(cd "$(dirname "$0")/.." && pwd)
line=$(bash "$source/tests/e2e/listen-e2e.sh" "$build" "$source" ${2:+"$2"} | grep '^listen: ')
read -r -a delays <<<"${line#*(ms): }"
[ "${#delays[@]}" -gt 0 ] || { echo "no words were timed"; exit 1; }
mapfile -t sorted < <(printf '%s\n' "${delays[@]}" | sort -n)
n=${#sorted[@]}
echo "word end to heard row, ms, over $n words: ${delays[*]}"
echo "median ${sorted[$((n / 2))]}, 95th percentile ${sorted[$(((n * 95 + 99) / 100 - 1))]}, worst ${sorted[$((n - 1))]}"
