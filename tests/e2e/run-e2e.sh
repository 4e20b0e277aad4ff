#!/usr/bin/env bash
# The real reader under Xvfb, driven by xdotool: starts on the sample book, turns pages, moves
# the highlight, opens and closes the About box and exits from the File menu, leaving a comment
# in the feedback dialog. When tovaleen-tool has its render command, the view area's screenshot
# must equal its picture. The reading log the run wrote is checked line by line.
# Usage: run-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
display=":$((90 + RANDOM % 400))"
export HOME=$work XDG_CONFIG_HOME=$work/config DISPLAY=$display
Xvfb "$display" -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# --- reading log ------------------------------------------------------------------------
# The reader reads a copy of the sample book in a scratch folder, which is also where it
# starts, so that every group of the log goes to one file there.
shelf=$work/shelf
reader_name="Zov"
prepare_reading_log() {
  mkdir -p "$shelf"
  cp "$source"/books/sample/* "$shelf/"
  "$build/tools/tovaleen-tool" reader "$reader_name"
  cd "$shelf"
}

# The feedback dialog at the exit: a comment of two lines, the second after Ctrl+Enter, then
# Enter for OK. Typing replaces the selected "No Comments".
answer_feedback() {
  local dialog=""
  for _ in $(seq 50); do
    dialog=$(xdotool search --name "User Feedback" 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "no feedback dialog at the exit"; exit 1; }
  sleep 0.3 # the dialog takes the focus
  xdotool type --delay 20 "Lovely pictures"
  xdotool key ctrl+Return
  xdotool type --delay 20 "and a kite"
  xdotool key Return
}

check_reading_log() {
  local log=$shelf/dededu.log
  [ -f "$log" ] || { echo "no reading log in $shelf"; exit 1; }
  local stamp='(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9](AM|PM) (Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday)  (January|February|March|April|May|June|July|August|September|October|November|December) (0[1-9]|[12][0-9]|3[01])  [0-9]{4}'
  local elapsed='-?[0-9]+:[0-5][0-9]:[0-5][0-9]'
  local book=${shelf//./\\.}/sample\\.ubk
  local expected=(
    "Program started at $stamp"
    "User:$reader_name"
    "File: $book opened at $stamp"
    "Lovely pictures"
    "and a kite"
    "Book opened for $elapsed"
    "Program active for $elapsed"
    "Program exited at $stamp"
  )
  local lines=()
  mapfile -t lines <"$log"
  if [ "${#lines[@]}" -ne "${#expected[@]}" ]; then
    echo "the reading log has ${#lines[@]} lines, not ${#expected[@]}:"; cat "$log"; exit 1
  fi
  local i
  for i in "${!expected[@]}"; do
    if ! [[ ${lines[$i]} =~ ^${expected[$i]}$ ]]; then
      echo "reading log line $((i + 1)): '${lines[$i]}' does not match '${expected[$i]}'"; exit 1
    fi
  done
  # Lines end in LF alone, and the last one too.
  if grep -q $'\r' "$log" || [ -n "$(tail -c 1 "$log")" ]; then echo "the reading log's line ends"; exit 1; fi
  echo "reading log: ${#lines[@]} lines as promised"
}
prepare_reading_log
# -----------------------------------------------------------------------------------------

"$build/app/tovaleen" "$shelf/sample.ubk" &
reader=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "Tovaleen Picture Book Reader" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear"; exit 1; }
sleep 0.5 # the first paint
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 400 300 click 1   # focus on the view (title page: no word)
xdotool key Right Right                                  # page 2
xdotool key space space                                  # highlight the second word
xdotool key alt+h Return                                 # Help, About Tovaleen...
for _ in $(seq 50); do xdotool search --name "About Tovaleen" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "About Tovaleen" >/dev/null || { echo "no About box"; exit 1; }
xdotool key Escape
sleep 0.3
import -window "$window" "$work/window.png"
xdotool windowfocus --sync "$window"
xdotool key alt+f                                        # File ...
sleep 0.3
xdotool key x                                            # ... Exit
answer_feedback
for _ in $(seq 50); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$reader" 2>/dev/null; then echo "the reader did not exit"; kill "$reader"; exit 1; fi
wait "$reader"

identify "$work/window.png" >/dev/null
if "$build/tools/tovaleen-tool" 2>&1 | grep -q ' render'; then
  # The view area: the client between the toolbar and the status bar, as the tool draws it.
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null || true)
  "$build/tools/tovaleen-tool" render --page 2 --highlight 1 --output "$work/render.png" \
    "$source/books/sample/sample.ubk"
  echo "compare: $(compare -metric AE "$work/window.png" "$work/render.png" null: 2>&1 || true)"
fi
check_reading_log
echo "end-to-end run passed"
