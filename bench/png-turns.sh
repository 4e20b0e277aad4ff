#!/usr/bin/env bash
# PNG photo pages turned in full screen at 1920 x 1080, in the real reader (bench/page-turns.sh
# with FULL=1 FRESH=1): each page's first showing against its revisits, and one Right every
# 100 ms, after the turns and again on the book just opened, each key's page against 100 ms and the last page's whole picture against one read of that
# picture (tovaleen-tool picture, our reader's whole read with its process start; pngtopnm's
# beside it). Prints ours, the floor and the ratio from the one run.
#
# Usage: png-turns.sh BUILD_DIR [PAGES]
# TOVALEEN_PICTURE_MEMORY is 200 (MiB) unless set.
set -euo pipefail
build=$1
pages=${2:-40}
here=$(dirname "$0")
out=$(mktemp)
photo=$(mktemp -d)
trap 'rm -rf "$out" "$photo"' EXIT

# A budget below the book's pictures, so that the fast keys come to pages whose pictures were
# let go and must be read again.
export TOVALEEN_PICTURE_MEMORY=${TOVALEEN_PICTURE_MEMORY:-200}
status=0
SCREEN=1920x1080 FULL=1 FRESH=1 bash "$here/page-turns.sh" "$build" png "$pages" 4000 3000 | tee "$out" ||
  status=$?

# One read of one such picture, the median of five runs of COMMAND... PICTURE.
. "$here/photos.sh"
make_photo_book "$photo" 1 4000 3000 png >/dev/null
median_read() {
  local reads=() begin
  for _ in 1 2 3 4 5; do
    begin=$(date +%s%N)
    "$@" "$photo/photo1.png" >/dev/null
    reads+=($((($(date +%s%N) - begin) / 1000)))
  done
  printf '%s\n' "${reads[@]}" | sort -n | awk 'NR == 3 { printf "%.1f", $1 / 1000 }'
}
read_ms=$(median_read "$build/tools/tovaleen-tool" picture)
pnm_ms=$(median_read pngtopnm)

figure() { awk -v what="$1" -v field="$2" 'index($0, what) == 1 { for (i = 1; i <= NF; ++i) if ($i == field) print $(i + 1) }' "$out"; }
first_p95=$(figure "first showing" p95)
revisit_p95=$(figure "revisit" p95)
key_median=$(figure "key to page (" median)
fresh_median=$(figure "key to page, book just opened" median)
whole() { awk -v what="$1" 'index($0, what) == 1 { print $(NF - 1) }' "$out"; }
last_whole=$(whole "last key to the last page's whole picture:")
fresh_whole=$(whole "last key to the last page's whole picture, book just opened:")
echo
echo "PNG turns, 1920x1080 full screen   ours        floor       ratio / difference"
awk -v f="$first_p95" -v r="$revisit_p95" 'BEGIN { printf "first showing p95 vs revisit p95   %8.1f ms %8.1f ms  %+.1f ms (one frame: 16.7 ms)\n", f, r, f - r }'
keys() { # TITLE MEDIAN WHOLE
  awk -v t="$1" -v k="$2" 'BEGIN { printf "%-34s %8.1f ms %8.1f ms  %.2f x\n", "key to page, median, " t, k, 100, k / 100 }'
  if [ -n "$3" ]; then
    awk -v t="$1" -v l="$3" -v p="$read_ms" -v q="$pnm_ms" 'BEGIN { printf "%-34s %8.1f ms %8.1f ms  %.2f x (one read: tovaleen-tool picture; pngtopnm %.1f ms)\n", "last key to whole picture, " t, l, p, l / p, q }'
  else
    echo "last key to whole picture, $1  never"
  fi
}
keys "turned" "$key_median" "$last_whole"
[ -z "$fresh_median" ] || keys "opened" "$fresh_median" "$fresh_whole"
exit "$status"
