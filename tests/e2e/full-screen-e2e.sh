#!/usr/bin/env bash
# The real reader under Xvfb and openbox on a screen of SIZE (1280x1024 unless given): F11
# makes the window the whole screen and draws the sample's kite page scaled by
# k = min(W / 800, H / 600), measured on the screenshot; the screen shows what
# tovaleen-tool render --full-screen draws; Escape gives back the window's place, size and bars.
# Full screen and Larger Text (Ctrl++) are stored, and the next start reads both.
# Usage: full-screen-e2e.sh BUILD_DIR SOURCE_DIR [SIZE]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
size=${3:-1280x1024}
screen_width=${size%x*}
screen_height=${size#*x}
tool=$build/tools/tovaleen-tool
shots=$build/tests/e2e/full-screen-$size # the screenshots, kept for a look
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
settings=$work/config/"Local AppWizard-Generated Applications"/Nimbrel.conf
. "$source/tests/e2e/display.sh"
start_run_display "$size"

fail() { echo "$*" >&2; exit 1; }

. "$source/tests/e2e/windows.sh"

shelf=$work/shelf
mkdir -p "$shelf" "$shots"
cp "$source"/books/sample/* "$shelf/"
book=$shelf/sample.ubk
kite_width=320 # books/sample/kite.jpg
kite_height=200
cd "$shelf"

# The window's client area as X Y W H on the screen.
client_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# The framed picture's box in a screenshot area (WxH+X+Y), as W H X Y: the frame's top and
# bottom rows are the only black runs 101 pixels long (letters are shorter), so widening the
# white by 50 pixels each way leaves them alone, 100 pixels narrower.
picture_box() {
  convert "$1" -crop "$2" +repage -fill white +opaque black -morphology Dilate rectangle:101x1 \
    -format '%@' info: | awk -F'[x+]' '$1 > 0 { print $1 + 100, $2, $3 - 50, $4 }'
}

# wait_shot NAME TEST: takes screenshots until TEST (a command that reads $shot_file) holds.
wait_shot() {
  local name=$1
  shift
  shot_file=$shots/$name.png
  for _ in $(seq 100); do
    import -window root "$shot_file"
    "$@" && return
    sleep 0.1
  done
  fail "$name: the screen never showed what was expected; see $shot_file"
}

# The view as render draws it for the full screen, outside the button row at the bottom,
# which is as much taller as the page.
same_as_render() {
  local rows=$((screen_height - $1)) differing
  shift
  "$tool" render "$book" "$@" --full-screen "$size" -o "$work/render.png" || return 1
  convert "$shot_file" -crop "${screen_width}x${rows}+0+0" +repage "$work/shown.png"
  convert "$work/render.png" -crop "${screen_width}x${rows}+0+0" +repage "$work/render.png"
  differing=$(compare -metric AE "$work/shown.png" "$work/render.png" null: 2>&1 || true)
  [ "$differing" = "0" ]
}

"$build/app/tovaleen" "$book" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window" # the window manager activates the new window; nobody clicks it

# --- the window, as the design draws it -----------------------------------------------------
xdotool key Right
window_picture() {
  read -r x y w h < <(client_geometry)
  [ "$w" -lt "$screen_width" ] || return 1
  read -r pw ph px py < <(picture_box "$shot_file" "${w}x${h}+${x}+${y}") || return 1
  [ "$pw" = "$kite_width" ] && [ "$ph" = "$kite_height" ]
}
wait_shot window window_picture
read -r window_x window_y window_w window_h < <(client_geometry)
window_picture_at="$((window_x + px)) $((window_y + py))"
echo "window: client ${window_w}x${window_h} at $window_x,$window_y; kite ${pw}x${ph}"

# --- F11: the screen, the page scaled -------------------------------------------------------
k=$(awk -v w="$screen_width" -v h="$screen_height" 'BEGIN { k = w / 800; if (h / 600 < k) k = h / 600; print k }')
button_row=$(awk -v k="$k" 'BEGIN { printf "%d", 30 * k + 0.5 }')
xdotool key F11
# The screen may still be changing over: the box must be the same in two shots in a row.
last_box=""
full_picture() {
  [ "$(client_geometry)" = "0 0 $screen_width $screen_height" ] || return 1
  local box
  box=$(picture_box "$shot_file" "${size}+0+0")
  read -r pw ph px py <<<"$box" || return 1
  [ "$box" = "$last_box" ] && [ "$px" -gt 0 ] && [ "$pw" -gt "$kite_width" ] && return
  last_box=$box
  return 1
}
wait_shot full-screen-page full_picture
measured=$(awk -v w="$pw" -v h="$ph" -v k="$k" -v kw="$kite_width" -v kh="$kite_height" 'BEGIN {
  kx = w / kw; ky = h / kh; ok = (kx / k - 1) ^ 2 <= 0.0004 && (ky / k - 1) ^ 2 <= 0.0004
  printf "%.4f %.4f %s", kx, ky, ok ? "ok" : "off" }')
echo "full screen $size: k = $k; kite ${pw}x${ph} at $px,$py, measured scale ${measured% *}"
[ "${measured##* }" = "ok" ] || fail "the kite is not scaled by $k within 2%: ${measured% *}"
# No frame, menu or toolbar above the page: the picture stands its scaled margin from the top.
[ "$py" = "$(awk -v k="$k" 'BEGIN { printf "%d", 5 * k + 0.5 }')" ] ||
  fail "the picture stands $py pixels from the screen's top"
wait_shot full-screen-page-as-rendered same_as_render "$button_row" --page 1 ||
  fail "the full screen differs from tovaleen-tool render --full-screen"
echo "full screen: the screen equals tovaleen-tool render --full-screen $size above the buttons"

# --- Escape: the window as it was -------------------------------------------------------------
xdotool key Escape
restored() {
  [ "$(client_geometry)" = "$window_x $window_y $window_w $window_h" ] || return 1
  read -r pw ph px py < <(picture_box "$shot_file" "${window_w}x${window_h}+${window_x}+${window_y}") ||
    return 1
  [ "$pw $ph" = "$kite_width $kite_height" ] &&
    [ "$((window_x + px)) $((window_y + py))" = "$window_picture_at" ]
}
wait_shot escape restored
# The same window, bars and page, pixel for pixel.
same_window() {
  local area="${window_w}x${window_h}+${window_x}+${window_y}" differing
  convert "$shots/window.png" -crop "$area" +repage "$work/before.png"
  convert "$shot_file" -crop "$area" +repage "$work/after.png"
  differing=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "$differing" = "0" ]
}
wait_shot escape same_window
echo "escape: the window is back at $window_x,$window_y, ${window_w}x${window_h}, the kite where it was"

# --- stored: Larger Text and Full Screen, read at the next start ------------------------------
xdotool key ctrl+plus
for _ in $(seq 100); do grep -q '^Text%20Size=125$' "$settings" 2>/dev/null && break; sleep 0.1; done
grep -q '^Text%20Size=125$' "$settings" || fail "Larger Text was not stored as 125"
xdotool key F11
for _ in $(seq 100); do grep -q '^Full%20Screen=1$' "$settings" 2>/dev/null && break; sleep 0.1; done
grep -q '^Full%20Screen=1$' "$settings" || fail "Full Screen was not stored"
xdotool key alt+F4 # openbox closes the window; the reader asks for the book's feedback first
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
xdotool key Escape
wait_exited "$reader" "the reader did not exit"
wait "$reader" || fail "the reader's exit status was $?"
reader=""

"$build/app/tovaleen" "$book" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
started_full() {
  [ "$(client_geometry)" = "0 0 $screen_width $screen_height" ] &&
    same_as_render "$button_row" --page 0 --text-size 125
}
wait_shot start-full-screen-larger-title started_full
echo "start: full screen again, the title at 125 % as render draws it"
# Keys work as in the window: the next page, then the highlight on its first word.
xdotool key Right space
highlighted() { same_as_render "$button_row" --page 1 --text-size 125 --highlight 0; }
wait_shot full-screen-larger-highlight highlighted
echo "full screen: Right and Space show page 1 with its first word highlighted, as render draws it"
xdotool key Escape
# Started full screen, the window it leaves for is the design's window with its bars.
# It shows the page as a window of its size does, with the menu bar above it.
windowed() {
  read -r x y w h < <(client_geometry)
  [ "$w" -lt "$screen_width" ] && [ "$h" -lt "$screen_height" ] || return 1
  [ "$(convert "$shot_file" -crop 1x1+$((x + 10))+$((y + 5)) -format '%[hex:p]' info:)" != "FFFFFF" ] ||
    return 1
  read -r pw ph px py < <(picture_box "$shot_file" "${w}x${h}+${x}+${y}") || return 1
  [ "$pw $ph" = "$kite_width $kite_height" ] && [ $((px * 2 + pw - w)) -le 1 ] &&
    [ $((px * 2 + pw - w)) -ge -1 ]
}
wait_shot start-full-screen-escape windowed
for _ in $(seq 100); do grep -q '^Full%20Screen=0$' "$settings" && break; sleep 0.1; done
grep -q '^Full%20Screen=0$' "$settings" || fail "leaving full screen was not stored"
# The menu bar is back: File, Exit ends the reader.
wait_active "$window"
xdotool key alt+f
wait_menu "$reader"
xdotool key x
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
xdotool key Escape
wait_exited "$reader" "the reader did not exit through File, Exit"
reader=""
echo "full screen end to end: done"
