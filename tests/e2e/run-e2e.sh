#!/usr/bin/env bash
# The real reader under Xvfb, driven by xdotool: starts on the sample book, turns pages, moves
# the highlight, opens and closes the About box and exits from the File menu, leaving a comment
# in the feedback dialog. The view area of the window's screenshot must equal tovaleen-tool
# render's picture of the same page, pixel for pixel, on the title page and on a page whose
# highlight has moved; the reading log the run wrote is checked line by line.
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
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# --- Screenshots of the view against tovaleen-tool render -------------------------------------
tool=$build/tools/tovaleen-tool
book=$source/books/sample/sample.ubk
shots=$build/tests/e2e/screens # kept after a failed comparison, for a look
rm -rf "$shots"

# The view's area in a screenshot, as WxH+X+Y: it spans the client's width, and its white
# background is the longest white run down the left edge, between the toolbar and the status
# bar (nothing that the sample book draws reaches the left edge; "Prev" stands there only after
# a size change, and no window manager resizes the window here).
view_area() {
  local width height
  read -r width height < <(identify -format '%w %h' "$1")
  convert "$1" -crop "1x${height}+0+0" +repage txt:- | awk -v width="$width" '
    NR > 1 { split($1, at, /[,:]/); white = ($3 == "#FFFFFF" || $3 == "#FFFFFFFF")
             if (white) { if (run == 0) start = at[2]; run++ } else run = 0
             if (run > best) { best = run; top = start } }
    END { if (best > 0) printf "%dx%d+0+%d\n", width, best, top }'
}

# Paints the two buttons' places black in a picture of the view (W x H): they are child windows
# over the view, and the tool draws the view alone. "Prev" stands 80 pixels left of "Next"
# until the first size change and in the bottom-left corner after it; both places are masked.
mask_buttons() {
  local picture=$1 width=$2 height=$3 top=$(($3 - 30))
  convert "$picture" -fill black \
    -draw "rectangle $((width - 50)),$top $((width - 1)),$((height - 1))" \
    -draw "rectangle $((width - 130)),$top $((width - 81)),$((height - 1))" \
    -draw "rectangle 0,$top 49,$((height - 1))" "$picture"
}

# check_view NAME RENDER-OPTIONS...: the view area of the window must equal the tool's picture
# outside the buttons. The window may still be repainting, so a differing shot is taken again
# for a while; the last difference is reported with the box that holds every differing pixel.
check_view() {
  local name=$1 area size differing=""
  shift
  for _ in $(seq 100); do
    import -window "$window" "$work/$name-window.png"
    area=$(view_area "$work/$name-window.png")
    [ -n "$area" ] || { sleep 0.1; continue; }
    size=${area%%+*}
    convert "$work/$name-window.png" -crop "$area" +repage "$work/$name-view.png"
    "$tool" render "$book" "$@" --size "$size" -o "$work/$name-render.png" ||
      { echo "$name: tovaleen-tool render $* failed"; exit 1; }
    mask_buttons "$work/$name-view.png" "${size%x*}" "${size#*x}"
    mask_buttons "$work/$name-render.png" "${size%x*}" "${size#*x}"
    differing=$(compare -metric AE "$work/$name-view.png" "$work/$name-render.png" null: 2>&1 || true)
    [ "$differing" = "0" ] && { echo "$name: the view area ($area) equals the tool's picture"; return; }
    sleep 0.1
  done
  mkdir -p "$shots"
  cp "$work/$name-"*.png "$shots/"
  echo "$name: the view area (${area:-not found}) differs from tovaleen-tool render $*"
  echo "$name: $differing pixels differ, within $(convert "$work/$name-view.png" \
    "$work/$name-render.png" -compose difference -composite -colorspace gray -threshold 0 \
    -format '%@' info: 2>/dev/null) of the view; pictures in $shots"
  exit 1
}
# -----------------------------------------------------------------------------------------------

# --- reading log ------------------------------------------------------------------------
# The reader reads a copy of the sample book in a scratch folder, which is also where it
# starts, so that every group of the log goes to one file there.
shelf=$work/shelf
reader_name="Zov"
prepare_reading_log() {
  mkdir -p "$shelf"
  cp "$source"/books/sample/* "$shelf/"
  rm -f "$shelf/dededu.log" # a log the sample's folder got from reading it by hand
  "$build/tools/tovaleen-tool" reader "$reader_name"
  cd "$shelf"
}

# The feedback dialog at the exit: a comment of two lines, the second after Ctrl+Enter, then
# Enter for OK. Typing replaces the selected "No Comments".
answer_feedback() {
  local dialog=""
  for _ in $(seq 300); do
    dialog=$(xdotool search --name "User Feedback" 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "no feedback dialog at the exit"; exit 1; }
  sleep 0.3 # the dialog takes the focus
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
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

prepare_reading_log
"$build/app/tovaleen" "$shelf/sample.ubk" &
reader=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name "Tovaleen Picture Book Reader" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear"; exit 1; }
check_view title --page 0                                # waits for the first paint
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 400 300 click 1   # focus on the view (title page: no word)
xdotool key Right Right                                  # page 2
xdotool key space space                                  # highlight the second word
xdotool key alt+h Return                                 # Help, About Tovaleen...
for _ in $(seq 300); do xdotool search --name "About Tovaleen" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "About Tovaleen" >/dev/null || { echo "no About box"; exit 1; }
xdotool key Escape
check_view page-2-highlight-1 --page 2 --highlight 1     # repainted after the About box
xdotool windowfocus --sync "$window"
xdotool key alt+f                                        # File ...
sleep 0.3
xdotool key x                                            # ... Exit
answer_feedback
for _ in $(seq 300); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$reader" 2>/dev/null; then echo "the reader did not exit"; kill "$reader"; exit 1; fi
wait "$reader"

check_reading_log
echo "end-to-end run passed"
