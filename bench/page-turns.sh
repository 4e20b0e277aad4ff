#!/usr/bin/env bash
# Page turns as a child sees them, in the real reader under Xvfb and openbox: forty different
# big photos with View, Fit Pictures on; keys sent through XTest and the window read back until
# it changes (bench/TurnTimer.cpp). Reports each page's first showing and its revisits at one
# turn a second, then one Right every 100 ms (every page must show, the last one last), and the
# reader's peak resident memory against the budget plus one decoded picture plus the baseline
# at the title page, as bench/photo-book.sh bounds it.
#
# Usage: page-turns.sh BUILD_DIR [jpeg|png|progressive] [PAGES [WIDTH HEIGHT]]
# The budget is the reader's own (TOVALEEN_PICTURE_MEMORY, in mebibytes, when set); FIT=0 turns
# Fit Pictures off, so that every picture is read whole. SCREEN=WxH sets the screen's size
# (1024x768 unless given); FULL=1 turns pages in full screen (F11); FRESH=1 then starts the
# reader again and sends the Right every 100 ms to the book just opened.
set -euo pipefail
build=$(cd "$1" && pwd)
kind=${2:-jpeg}
pages=${3:-40}
width=${4:-4000}
height=${5:-3000}
timer=$build/bench/turn-timer
[ -x "$timer" ] || { echo "no $timer: build with TOVALEEN_BENCH and libxtst-dev"; exit 1; }

work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$work/book" "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# --- the book: one picture of its own hue and number per page ---------------------------------
case $kind in
  jpeg) ext=jpg options=(-quality 90) ;;
  progressive) ext=jpg options=(-quality 90 -interlace JPEG) ;;
  png) ext=png options=() ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
. "$(dirname "$0")/photos.sh"
make_photo_book "$work/book" "$pages" "$width" "$height" "$ext" "${options[@]}"
fit=${FIT:-1}
printf '[Settings]\nFit%%20Pictures=%d\n' "$fit" \
  >"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"

# --- the reader --------------------------------------------------------------------------------
fail() { echo "$1"; cat "$work/reader.log" 2>/dev/null; exit 1; }
. "$(dirname "$0")/../tests/e2e/display.sh"
. "$(dirname "$0")/../tests/e2e/windows.sh"
start_display "${SCREEN:-1024x768}"
pids+=("${display_pids[@]}")
cd "$work/book"
kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$reader/status"; }
# The title page is drawn once the reader uses no processor time for a while.
cpu() { awk '{ print $14 + $15 }' "/proc/$reader/stat"; }
# start_reader: starts the reader on the book at its title page, full screen with FULL=1; sets
# `reader` and `window`.
start_reader() {
  "$build/app/tovaleen" "$work/book/photos.ubk" >"$work/reader.log" 2>&1 &
  reader=$!
  pids+=("$reader")
  window=$(wait_window "Tovaleen Picture Book Reader")
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  wait_active "$window"
  local last now geometry screen_size=${SCREEN:-1024x768}
  last=$(cpu)
  for _ in $(seq 100); do
    sleep 0.2
    now=$(cpu)
    [ "$now" = "$last" ] && break
    last=$now
  done
  [ "${FULL:-0}" = 1 ] || return 0
  # Full screen is stored: a second start may be in it already.
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
  [ "$geometry" = "$screen_size" ] || xdotool key F11
  for _ in $(seq 100); do
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    [ "$geometry" = "$screen_size" ] && break
    sleep 0.1
  done
  [ "$geometry" = "$screen_size" ] || fail "the window is $geometry, not the screen's $screen_size"
  sleep 1
}
start_reader
baseline=$(kib VmRSS)
echo "book of $pages ${width}x${height} $kind pictures, Fit Pictures $fit, screen ${SCREEN:-1024x768}, full screen ${FULL:-0}"
status=0
"$timer" "$window" "$pages" --save "$work/shots" || status=$?
kill -0 "$reader" 2>/dev/null || { echo "the reader died"; exit 1; }
peak=$(kib VmHWM)
if [ "${FRESH:-0}" = 1 ] && [ "$status" = 0 ]; then
  # The same keys on the book just opened, where no picture but the first was read yet.
  kill "$reader"
  wait "$reader" 2>/dev/null || true
  start_reader
  echo
  echo "the book just opened:"
  "$timer" "$window" "$pages" --fast "$work/shots" || status=$?
  kill -0 "$reader" 2>/dev/null || { echo "the reader died"; exit 1; }
  fresh_peak=$(kib VmHWM)
  [ "$fresh_peak" -le "$peak" ] || peak=$fresh_peak
fi

budget_mib=${TOVALEEN_PICTURE_MEMORY:-$(awk '/MemTotal/ { m = int($2 / 4 / 1024); print (m < 1024 ? m : 1024) }' /proc/meminfo)}
picture_mib=$((width * height * 4 / 1048576))
bound=$((budget_mib * 1024 + picture_mib * 1024 + baseline))
echo "baseline $((baseline / 1024)) MiB, peak $((peak / 1024)) MiB;" \
  "budget $budget_mib MiB + one picture $picture_mib MiB + baseline = $((bound / 1024)) MiB"
[ "$peak" -le "$bound" ] || { echo "the peak passes the bound"; status=1; }
exit "$status"
