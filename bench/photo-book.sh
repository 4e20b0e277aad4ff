#!/usr/bin/env bash
# A book of big photos read through twice in the real reader: its peak resident memory against
# the picture budget, and a screenshot of every page.
#
# Makes PAGES different WIDTH x HEIGHT JPEG pictures (noisy gradients, about the size of a
# phone's photo), starts the reader on their book under Xvfb and openbox with View, Fit
# Pictures on or off, turns through every page twice with the Right key and reports the
# reader's resident memory at the title page (the baseline) and at its peak, next to the
# budget plus one decoded picture plus the baseline. Fails when the reader dies or the peak
# passes that bound. Screenshots of the first turn through are kept in OUT.
#
# Usage: photo-book.sh BUILD_DIR OUT [--fit|--no-fit] [PAGES [WIDTH HEIGHT]]
# The budget is the reader's own (TOVALEEN_PICTURE_MEMORY, in mebibytes, when set).
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
fit=1
[ "${3:-}" = "--no-fit" ] && fit=0
[[ "${3:-}" == --* ]] && shift
pages=${3:-40}
width=${4:-4000}
height=${5:-3000}

work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$work/book" "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# --- the book --------------------------------------------------------------------------------
. "$(dirname "$0")/photos.sh"
make_photo_book "$work/book" "$pages" "$width" "$height" jpg -quality 90
printf '[Settings]\nFit%%20Pictures=%d\n' "$fit" \
  >"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"

# --- the reader ------------------------------------------------------------------------------
. "$(dirname "$0")/../tests/e2e/display.sh"
start_display
pids+=("${display_pids[@]}")
cd "$work/book"
"$build/app/tovaleen" "$work/book/photos.ubk" >"$out/reader.log" 2>&1 &
reader=$!
pids+=("$reader")
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name "Tovaleen Picture Book Reader" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear"; exit 1; }
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$reader/status"; }
cpu() { awk '{ print $14 + $15 }' "/proc/$reader/stat"; }
# Waits until the reader has used no processor time for a while: the page is drawn.
settle() {
  local last now
  last=$(cpu)
  for _ in $(seq 200); do
    sleep 0.15
    now=$(cpu)
    [ "$now" = "$last" ] && return
    last=$now
  done
}
settle
baseline=$(kib VmRSS)
for turn in 1 2; do
  for n in $(seq "$pages"); do
    xdotool key Right
    settle
    kill -0 "$reader" 2>/dev/null || { echo "the reader died at page $n of turn $turn"; exit 1; }
    [ "$turn" = 1 ] && import -window "$window" "$out/page-$(printf %02d "$n").png"
  done
done
peak=$(kib VmHWM)

budget_mib=${TOVALEEN_PICTURE_MEMORY:-$(awk '/MemTotal/ { m = int($2 / 4 / 1024); print (m < 1024 ? m : 1024) }' /proc/meminfo)}
picture_mib=$((width * height * 4 / 1048576))
bound=$((budget_mib * 1024 + picture_mib * 1024 + baseline))
echo "pages $pages of ${width}x${height}, Fit Pictures $fit"
echo "baseline $((baseline / 1024)) MiB, peak $((peak / 1024)) MiB;" \
  "budget $budget_mib MiB + one picture $picture_mib MiB + baseline = $((bound / 1024)) MiB"
montage "$out"/page-*.png -tile 8x -geometry 256x+2+2 "$out/contact-sheet.png" 2>/dev/null || true
[ "$peak" -le "$bound" ] || { echo "the peak passes the bound"; exit 1; }
echo "within the bound; screenshots in $out"
