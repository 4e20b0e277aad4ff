#!/usr/bin/env bash
# tovaleen-tool make --copy of a class's photos beside cp of the same files, in turns: the
# pictures lie outside the book's folder, so make checks each one and copies it in, as Make a
# Book does. Prints ours, the floor and their ratio (the goal: within 3 x cp).
#
# Usage: make-copy.sh BUILD_DIR [PAGES [WIDTH HEIGHT]]    (RUNS=N sets the number of turns)
set -euo pipefail
build=$(cd "$1" && pwd)
pages=${2:-40}
width=${3:-4000}
height=${4:-3000}
timer=$build/bench/bench_side_by_side
[ -x "$timer" ] || { echo "no $timer: build with TOVALEEN_BENCH"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/photos"
. "$(dirname "$0")/photos.sh"
make_photo_book "$work/photos" "$pages" "$width" "$height" jpg -quality 90
photos=()
for n in $(seq "$pages"); do photos+=("$work/photos/photo$n.jpg"); done

echo "make --copy of $pages ${width}x${height} JPEG photos ($(du -sh "$work/photos" | cut -f1)) beside cp"
"$timer" --runs "${RUNS:-20}" --before "rm -rf '$work/book' && mkdir '$work/book'" \
  -- "$build/tools/tovaleen-tool" make --title Photos --copy "$work/book/photos.ubk" "${photos[@]}" \
  -- cp "${photos[@]}" "$work/book/"
