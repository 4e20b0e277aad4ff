#!/usr/bin/env bash
# The real reader under Xvfb and openbox, through Edit, Preferences by keyboard alone: the
# reader's name, a text size of 150 %, turning pages after 7 seconds and Full screen are typed
# and chosen, and OK stores them in the settings file and shows them at once: the screen is the
# title page as tovaleen-tool render --full-screen draws it at 150 %. Opened again, a speaking
# rate of 5 is refused with the reason in a message box, the dialog stays, and Cancel leaves the
# settings as they were.
# Usage: preferences-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
size=1024x768
screen_width=${size%x*}
screen_height=${size#*x}
tool=$build/tools/tovaleen-tool
shots=$build/tests/e2e/preferences # the screenshots, kept for a look
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
settings=$work/config/"Local AppWizard-Generated Applications"/Nimbrel.conf
. "$source/tests/e2e/display.sh"
start_run_display "$size"

fail() { echo "$*" >&2; exit 1; }

. "$source/tests/e2e/windows.sh"

shelf=$work/shelf
rm -rf "$shots"
mkdir -p "$shelf" "$shots"
cp "$source"/books/sample/* "$shelf/"
book=$shelf/sample.ubk
cd "$shelf"

# stored LINE: the settings file holds LINE (an entry as the file spells it, "Name%20Part=1"),
# at once or within ten seconds.
stored() {
  for _ in $(seq 100); do
    grep -qxF "$1" "$settings" 2>/dev/null && return
    sleep 0.1
  done
  fail "the settings file does not hold '$1': $(cat "$settings" 2>/dev/null)"
}

# open_preferences SHOT: Edit, Preferences by the menu's keys; prints the dialog's id once it
# has the keyboard and has painted (into SHOT).
open_preferences() {
  local id
  xdotool key alt+e
  wait_menu "$reader"
  xdotool key r
  id=$(wait_window "^Preferences$")
  wait_active "$id"
  wait_painted "$id" "$1"
  echo "$id"
}

# press_settled ID SHOT KEY...: presses the keys in dialog ID and waits until it shows something
# else: a mnemonic's click lands a moment after its key.
press_settled() {
  local id=$1 shot=$2 before
  shift 2
  before=$(identify -format '%#' "$shot")
  xdotool key "$@"
  wait_painted "$id" "$shot" "$before"
}

"$build/app/tovaleen" "$book" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window" # the window manager activates the new window; nobody clicks it

# --- Preferences, changed: OK stores the values and shows them at once ------------------------
dialog=$(open_preferences "$shots/opened.png")
xdotool key alt+y
xdotool type --delay 20 "Ms Arden"
# The text sizes' list holds 100, 125, 150, 200 and 300 %: two down from 100 is 150.
xdotool key alt+x Down Down
xdotool key alt+u ctrl+a
xdotool type --delay 20 "7"
wait_painted "$dialog" "$work/typed.png"
cp "$work/typed.png" "$shots/changed.png"
press_settled "$dialog" "$shots/changed.png" alt+n # Full scree&n
xdotool key Return
wait_gone "^Preferences$"
stored "User%20Name=Ms Arden"
stored "Text%20Size=150"
stored "Turn%20Pages%20After=7"
stored "Full%20Screen=1"
! grep -q '^Rate=' "$settings" || fail "OK stored a speaking rate that was not changed"
echo "preferences: OK stored the name, 150 %, 7 seconds and full screen in the settings file"

# The screen shows the title page full screen at 150 %, as render draws it, above the buttons'
# row (30 pixels scaled as the page is).
k=$(awk -v w="$screen_width" -v h="$screen_height" 'BEGIN { k = w / 800; if (h / 600 < k) k = h / 600; print k }')
rows=$((screen_height - $(awk -v k="$k" 'BEGIN { printf "%d", 30 * k + 0.5 }')))
"$tool" render "$book" --page 0 --text-size 150 --full-screen "$size" -o "$work/render.png" ||
  fail "tovaleen-tool render failed"
convert "$work/render.png" -crop "${screen_width}x${rows}+0+0" +repage "$work/render.png"
"$tool" render "$book" --page 0 --full-screen "$size" -o "$work/render-100.png" ||
  fail "tovaleen-tool render failed"
convert "$work/render-100.png" -crop "${screen_width}x${rows}+0+0" +repage "$work/render-100.png"
[ "$(compare -metric AE "$work/render.png" "$work/render-100.png" null: 2>&1 || true)" != 0 ] ||
  fail "render draws the title page alike at 100 and 150 %"
differing=""
for _ in $(seq 100); do
  import -window root "$shots/full-screen-150.png"
  convert "$shots/full-screen-150.png" -crop "${screen_width}x${rows}+0+0" +repage "$work/shown.png"
  differing=$(compare -metric AE "$work/shown.png" "$work/render.png" null: 2>&1 || true)
  [ "$differing" = 0 ] && break
  sleep 0.1
done
[ "$differing" = 0 ] ||
  fail "the screen differs from render --full-screen at 150 % in $differing pixels; see $shots/full-screen-150.png"
echo "preferences: the screen shows the title page full screen at 150 %, as render draws it"

# Escape gives the window back, with its menus.
xdotool key Escape
for _ in $(seq 100); do
  [ "$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')" -lt "$screen_width" ] && break
  sleep 0.1
done
wait_active "$window"
stored "Full%20Screen=0"

# --- Preferences again: a speaking rate out of range is refused, the dialog stays ------------
before=$(md5sum <"$settings")
dialog=$(open_preferences "$shots/reopened.png")
xdotool key alt+t ctrl+a
xdotool type --delay 20 "5"
xdotool key Return
box=$(wait_window "^Nimbrel$")
wait_active "$box"
wait_painted "$box" "$shots/refused-rate.png"
xdotool key Return
wait_gone "^Nimbrel$"
wait_active "$dialog" # the dialog stays, with the keyboard
xdotool search --onlyvisible --name "^Preferences$" >/dev/null || fail "the refusal closed Preferences"
xdotool key Escape # Cancel
wait_gone "^Preferences$"
wait_active "$window"
[ "$(md5sum <"$settings")" = "$before" ] || fail "Cancel after the refusal changed the settings"
echo "preferences: a rate of 5 was refused in a message box, the dialog stayed; Cancel stored nothing"

# Ctrl+Q asks for the book's feedback, then the reader ends.
xdotool key ctrl+q
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
xdotool key Escape
wait_exited "$reader" "the reader did not exit"
wait "$reader" || fail "the reader's exit status was $?"
reader=""
echo "preferences end to end: done"
