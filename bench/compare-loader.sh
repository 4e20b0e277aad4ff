#!/usr/bin/env bash
# Times tovaleen-tool on a generated book of 100,000 pages (300,004 lines) against awk counting
# the captions' words in the same file: render of the title page and check, each whole process
# with the same command on a book that does not exist subtracted. Medians of several runs.
# Usage: bench/compare-loader.sh [BUILD_DIR] [RUNS]   (default build/release, 11 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-11}
tool="$build/tools/tovaleen-tool"
[ -x "$tool" ] || { echo "build $tool first (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
folder=$(mktemp -d /tmp/tovaleen-compare-XXXXXX)
trap 'rm -rf "$folder"' EXIT
book="$folder/long.ubk"
missing="$folder/missing.ubk"
awk 'BEGIN {
  n = 100000
  print "#TITLE A very long book"; print "#AUTHOR Bench"; print "#REVDATE 1/1/2001"; print "#PAGES " n
  for (page = 1; page <= n; ++page)
    printf "#PAGE %d\n#IMAGE pictures/page%d.png\n#CAPTION The:cat:sat:on:the:mat\n", page, page
}' > "$book"

# Wall time in microseconds of running "$@" once, output discarded.
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

# The commands take turns, run after run, so that a change in the machine's load falls on all.
declare -A times
for _ in $(seq "$runs"); do
  times[words]+="$(time_us awk -F: '/#CAPTION/ { words += NF } END { print words }' "$book") "
  times[render]+="$(time_us "$tool" render "$book" --page 0 -o "$folder/page.png") "
  times[render_missing]+="$(time_us "$tool" render "$missing" --page 0 -o "$folder/page.png") "
  times[check]+="$(time_us "$tool" check "$book") "
  times[check_missing]+="$(time_us "$tool" check "$missing") "
done
median() { printf '%s\n' ${times[$1]} | sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
words=$(median words)
render=$(median render)
render_missing=$(median render_missing)
check=$(median check)
check_missing=$(median check_missing)
ms() { awk -v us="$1" 'BEGIN { printf "%8.1f", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.2f", (b > 0 ? a / b : 0) }'; }
echo "book: $(wc -l < "$book") lines, $(wc -c < "$book") bytes; medians of $runs runs, ms"
echo "awk counting words          $(ms "$words")"
echo "render --page 0             $(ms "$render")   missing book $(ms "$render_missing")   difference $(ms $((render - render_missing)))   / awk $(ratio $((render - render_missing)) "$words")"
echo "check                       $(ms "$check")   missing book $(ms "$check_missing")   difference $(ms $((check - check_missing)))   / awk $(ratio $((check - check_missing)) "$words")"
