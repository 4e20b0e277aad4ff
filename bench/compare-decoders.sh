#!/usr/bin/env bash
# Times our LoadFile + CreateBitmap against the reference decoders on the same 4000 x 3000
# pictures, each the best of several runs, and prints our time over theirs.
# Usage: bench/compare-decoders.sh [BUILD_DIR] [RUNS]   (default build/release, 5 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-5}
bench="$build/bench/bench_imagekit"
[ -x "$bench" ] || { echo "build $bench first (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
folder=$(mktemp -d /tmp/tovaleen-compare-XXXXXX)
trap 'rm -rf "$folder"' EXIT
"$bench" --make-pictures "$folder"

# Best wall time in milliseconds of running "$@" $runs times, output discarded.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

printf '%-10s %-30s %10s %10s %7s\n' format reference "ours ms" "theirs ms" ratio
compare() {
  local format=$1 file=$2 type=$3; shift 3
  local ours theirs
  ours=$(best_ms "$bench" --decode "$folder/$file" "$type")
  theirs=$(best_ms "$@" "$folder/$file")
  printf '%-10s %-30s %10d %10d %7.2f\n' "$format" "$*" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print (b > 0 ? a / b : 0) }')"
}
compare JPEG photo.jpg 1 djpeg -colors 128 -dither fs
compare PNG  photo.png 4 pngtopnm
compare GIF  photo.gif 2 giftopnm
compare BMP  photo.bmp 0 bmptopnm
