#!/usr/bin/env bash
# The real reader under Xvfb with a window manager (openbox), driven by xdotool as a person
# uses it: no click before the first key, every dialog once through the real thing, no printer
# installed. It starts on the sample book; the window manager places and activates the window,
# and the first Right shows page 1. After the About box and after the open dialog is cancelled
# the next key acts on the page. Print Preview shows the page, then File, Print to "Print to
# File (PDF)" writes a one-page PDF whose picture, rendered with pdftoppm, matches the view's.
# A bad book's message box, the print set-up and a book chosen in the open dialog follow; the
# window manager's close box shows the feedback dialog and ends the program.
# The view area of the window's screenshots must equal tovaleen-tool render's picture of the
# same page, pixel for pixel; every dialog has a dialog's frame (no minimise, maximise or
# resizing) and keeps its texts off its edges; the reading log is checked line by line.
# Usage: run-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
# The paper size of a printer-less PDF follows the locale: A4 here.
export LC_ALL=C.UTF-8
# No print server answers, so no printer is installed whatever the machine runs.
export CUPS_SERVER=$work/no-print-server
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
. "$source/tests/e2e/display.sh"
cleanup() {
  [ -z "$reader" ] || kill "$reader" 2>/dev/null || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
start_display

tool=$build/tools/tovaleen-tool
book=$source/books/sample/sample.ubk
# This run's screenshots, in a folder of its own so that runs at once never share one: kept
# when the run fails, for a look, and removed when it passes.
mkdir -p "$build/tests/e2e"
evidence=$(mktemp -d "$build/tests/e2e/reader-run.XXXXXX")
shots=$evidence/screens   # of a failed comparison
dialogs=$evidence/dialogs # of every dialog
mkdir -p "$dialogs"

fail() {
  echo "$*" >&2
  echo "this run's screenshots are kept in $evidence" >&2
  exit 1
}

# --- Screenshots of the view against tovaleen-tool render -------------------------------------
# The view's area in a screenshot, as WxH+X+Y: it spans the client's width, and its white
# background is the longest white run down the column 60 pixels from the left edge, between the
# toolbar and the status bar: right of where "Prev" stands once the window manager has sized
# the window, left of everything the sample book draws.
view_area() {
  local width height
  read -r width height < <(identify -format '%w %h' "$1")
  convert "$1" -crop "1x${height}+60+0" +repage txt:- | awk -v width="$width" '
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
      fail "$name: tovaleen-tool render $* failed"
    mask_buttons "$work/$name-view.png" "${size%x*}" "${size#*x}"
    mask_buttons "$work/$name-render.png" "${size%x*}" "${size#*x}"
    differing=$(compare -metric AE "$work/$name-view.png" "$work/$name-render.png" null: 2>&1 || true)
    [ "$differing" = "0" ] && { echo "$name: the view area ($area) equals the tool's picture"; return; }
    sleep 0.1
  done
  mkdir -p "$shots"
  cp "$work/$name-"*.png "$shots/"
  echo "$name: the view area (${area:-not found}) differs from tovaleen-tool render $*"
  fail "$name: $differing pixels differ, within $(convert "$work/$name-view.png" \
    "$work/$name-render.png" -compose difference -composite -colorspace gray -threshold 0 \
    -format '%@' info: 2>/dev/null) of the view; pictures in $shots"
}

# --- Windows and dialogs ----------------------------------------------------------------------
. "$source/tests/e2e/windows.sh"

# The main window is the active one again, as the window manager makes it after a dialog.
wait_main_active() { wait_active "$window"; }

# check_dialog NAME ID: a dialog's frame and margins, from what the window manager was told and
# what it shows. The screenshot stays in $dialogs.
check_dialog() {
  local name=$1 id=$2 hints actions min max shot=$dialogs/$1.png
  wait_active "$id"
  wait_painted "$id" "$shot"
  # Motif hints: flags, functions, decorations. Title (8) and the menu with the close box (16),
  # neither minimise (32) nor maximise (64); among the functions no minimise (8) or maximise (16).
  read -r _ _ hints < <(xprop -id "$id" _MOTIF_WM_HINTS | tr -d ',')
  read -r flags functions decorations _ <<<"$hints"
  (( (flags & 3) == 3 )) || fail "$name: no frame hints ($hints)"
  (( !(decorations & 1) && !(functions & 1) )) || fail "$name: every decoration and function of a window ($hints)"
  (( (decorations & 8) && (decorations & 16) )) || fail "$name: no title bar with a close box ($hints)"
  (( !(decorations & 96) )) || fail "$name: a minimise or maximise box ($hints)"
  (( !(functions & 24) )) || fail "$name: it can be minimised or maximised ($hints)"
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "$name: no close: $actions"
  if grep -qE "_NET_WM_ACTION_(RESIZE|MAXIMIZE)" <<<"$actions"; then
    fail "$name: the window manager lets it be resized or maximised: $actions"
  fi
  min=$(xprop -id "$id" WM_NORMAL_HINTS | sed -n 's/.*minimum size: //p')
  max=$(xprop -id "$id" WM_NORMAL_HINTS | sed -n 's/.*maximum size: //p')
  [ -n "$min" ] && [ "$min" = "$max" ] || fail "$name: resizable (minimum '$min', maximum '$max')"
  # Everything that is not the dialog's background keeps off the edges.
  local full content
  full=$(identify -format '%w %h' "$shot")
  content=$(convert "$shot" -trim -format '%w %h %X %Y' info:)
  read -r width height <<<"$full"
  read -r cw ch cx cy <<<"${content//+/}"
  local left=$cx top=$cy right=$((width - cx - cw)) bottom=$((height - cy - ch))
  local least=$left
  for side in $top $right $bottom; do (( side < least )) && least=$side; done
  (( least >= 6 )) || fail "$name: something reaches within $least pixels of an edge (left $left, top $top, right $right, bottom $bottom); see $shot"
  echo "$name: a dialog's frame ($hints; fixed at $min), content $left/$top/$right/$bottom pixels from the edges"
}

# The close box of the window manager's frame around `window`: the top-right button.
click_close_box() {
  local x y w extents
  read -r x y w < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} END {print x, y, w}')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r _ right top _ <<<"$extents"
  xdotool mousemove $((x + w + right - 12)) $((y - top / 2)) click 1
}

# --- Printing ---------------------------------------------------------------------------------
# The preview window shows the page: below its toolbar, a white page with the picture's colours.
check_preview() {
  local id=$1 shot=$dialogs/print-preview.png page coloured
  wait_painted "$id" "$shot"
  convert "$shot" -crop +0+60 +repage "$work/preview-area.png"
  page=$(convert "$work/preview-area.png" -fill black +opaque white -trim -format '%wx%h%X%Y' info:)
  convert "$work/preview-area.png" -crop "$page" +repage "$work/preview-page.png"
  coloured=$(convert "$work/preview-page.png" -colorspace HSL -channel G -separate +channel \
    -threshold 40% -format '%[fx:round(mean*w*h)]' info:)
  read -r pw ph <<<"$(identify -format "%w %h" "$work/preview-page.png")"
  (( pw > 200 && ph > 250 )) || fail "print preview: no page in the window ($page); see $shot"
  (( coloured > 300 )) || fail "print preview: the page shows no picture ($coloured coloured pixels); see $shot"
  echo "print preview: a page of ${pw}x${ph} pixels with $coloured coloured pixels of the picture"
}

# frame_box PICTURE: the picture's one-pixel black frame, as X0 Y0 X1 Y1: the first and last
# rows holding a dark run of at least 100 pixels (no caption letter is that wide).
frame_box() {
  convert "$1" -colorspace gray -threshold 25% -compress none pbm:- | awk '
    NR == 1 { next } NR == 2 { width = $1; next }
    { for (i = 1; i <= NF; i++) bits[n++] = $i
      while (n >= width) {
        run = 0; best = 0; bestEnd = 0
        for (x = 0; x < width; x++) {
          if (bits[x] == 1) { run++; if (run > best) { best = run; bestEnd = x } } else run = 0
        }
        if (best >= 100) { if (top == "") { top = row; x0 = bestEnd - best + 1; x1 = bestEnd }
                           bottom = row }
        for (x = width; x < n; x++) bits[x - width] = bits[x]
        n -= width; row++
      } }
    END { if (top != "") print x0, top, x1, bottom }'
}

# The printed page's picture, inside its frame, against the view's: same size, same colours.
check_printed_picture() {
  local pdf=$1 view=$2 pages vbox pbox
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  [ "$pages" = "1" ] || fail "the PDF has ${pages:-no} pages, not one"
  pdftoppm -r 96 -png -singlefile "$pdf" "$work/printed"
  cp "$work/printed.png" "$dialogs/printed-page.png"
  read -r vx0 vy0 vx1 vy1 < <(frame_box "$view") || fail "no picture frame in the view"
  read -r px0 py0 px1 py1 < <(frame_box "$work/printed.png") ||
    fail "no picture frame on the printed page; see $dialogs/printed-page.png"
  local vw=$((vx1 - vx0 - 1)) vh=$((vy1 - vy0 - 1)) pw=$((px1 - px0 - 1)) ph=$((py1 - py0 - 1))
  (( ${vw#-} - ${pw#-} <= 1 && ${pw#-} - ${vw#-} <= 1 && vh - ph <= 1 && ph - vh <= 1 )) ||
    fail "the printed picture is ${pw}x${ph}, the view's ${vw}x${vh}"
  local w=$((vw < pw ? vw : pw)) h=$((vh < ph ? vh : ph)) error
  convert "$view" -crop "${w}x${h}+$((vx0 + 1))+$((vy0 + 1))" +repage "$work/view-picture.png"
  convert "$work/printed.png" -crop "${w}x${h}+$((px0 + 1))+$((py0 + 1))" +repage "$work/printed-picture.png"
  cp "$work/view-picture.png" "$work/printed-picture.png" "$dialogs/"
  # Printed at a fraction of a pixel from the screen's grid, the picture comes back slightly
  # resampled: its colours are compared over 40 x 30 cells.
  convert "$work/view-picture.png" -filter box -resize 40x30! "$work/view-cells.png"
  convert "$work/printed-picture.png" -filter box -resize 40x30! "$work/printed-cells.png"
  error=$(compare -metric RMSE "$work/view-cells.png" "$work/printed-cells.png" null: 2>&1 |
    sed 's/.*(\(.*\))/\1/' || true)
  awk -v e="$error" 'BEGIN { exit !(e < 0.03) }' ||
    fail "the printed picture differs from the view's (RMSE $error); see $dialogs/printed-page.png"
  echo "printed PDF: one page ($(pdfinfo "$pdf" | awk -F': *' '/^Page size/ {print $2}')), its picture ${pw}x${ph} in its frame as in the view (RMSE $error)"
}

# --- reading log ------------------------------------------------------------------------
# The reader reads a copy of the sample book in a scratch folder, which is also where it
# starts, so that every group of the log goes to one file there.
shelf=$work/shelf
reader_name="Zov"
prepare_reading_log() {
  mkdir -p "$shelf"
  cp "$source"/books/sample/* "$shelf/"
  rm -f "$shelf/dededu.log" # a log the sample's folder got from reading it by hand
  printf '#title in lower case\n' >"$shelf/bad.ubk"
  "$tool" reader "$reader_name"
  cd "$shelf"
}

# The feedback dialog at the exit: a comment of two lines, the second after Ctrl+Enter, then
# Enter for OK. Typing replaces the selected "No Comments".
answer_feedback() {
  dialog=$(wait_window "User Feedback")
  check_dialog feedback-at-exit "$dialog"
  xdotool type --delay 20 "Lovely pictures"
  xdotool key ctrl+Return
  xdotool type --delay 20 "and a kite"
  xdotool key Return
}

check_reading_log() {
  local log=$shelf/dededu.log
  [ -f "$log" ] || fail "no reading log in $shelf"
  local stamp='(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9](AM|PM) (Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday)  (January|February|March|April|May|June|July|August|September|October|November|December) (0[1-9]|[12][0-9]|3[01])  [0-9]{4}'
  local elapsed='-?[0-9]+:[0-5][0-9]:[0-5][0-9]'
  local book=${shelf//./\\.}/sample\\.ubk
  local expected=(
    "Program started at $stamp"
    "User:$reader_name"
    "File: $book opened at $stamp"
    "Book opened for $elapsed"         # File Open, feedback cancelled, open dialog cancelled
    "No Comments"                      # File Open, feedback confirmed, then the bad book
    "Book opened for $elapsed"
    "File: $book opened at $stamp"     # File Open with no book loaded: no feedback
    "Lovely pictures"                  # the exit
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
    [[ ${lines[$i]} =~ ^${expected[$i]}$ ]] ||
      fail "reading log line $((i + 1)): '${lines[$i]}' does not match '${expected[$i]}'"
  done
  # Lines end in LF alone, and the last one too.
  if grep -q $'\r' "$log" || [ -n "$(tail -c 1 "$log")" ]; then fail "the reading log's line ends"; fi
  echo "reading log: ${#lines[@]} lines as promised"
}
# -----------------------------------------------------------------------------------------

prepare_reading_log
"$build/app/tovaleen" "$shelf/sample.ubk" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_main_active # the window manager activates the new window; nobody clicks it
check_view title --page 0
xdotool key Right
check_view page-1 --page 1 # the first key after start-up acts

# Help, About: the box, then the next key acts on the page without a click.
xdotool key alt+h Return
dialog=$(wait_window "About Tovaleen")
check_dialog about "$dialog"
xdotool key Escape
wait_gone "About Tovaleen"
wait_main_active
xdotool key Right
check_view page-2 --page 2
xdotool key space space
check_view page-2-highlight-1 --page 2 --highlight 1

# File, Open: the feedback dialog (cancelled), then the open dialog (cancelled); the next key
# acts on the page.
xdotool key ctrl+o
dialog=$(wait_window "User Feedback")
check_dialog feedback "$dialog"
xdotool key Escape
dialog=$(wait_window "^Open$")
check_dialog open "$dialog"
xdotool key Escape
wait_gone "^Open$"
wait_main_active
xdotool key Right
check_view page-3 --page 3

# File, Print Preview with no printer: the preview window shows the page; Escape closes it.
xdotool key alt+f
wait_menu "$reader"
xdotool key v
dialog=$(wait_window "Print Preview")
check_preview "$dialog"
xdotool key Escape
wait_gone "Print Preview"
wait_main_active

# File, Print through the real print dialog, to "Print to File (PDF)": the only printer here.
pdf=$work/printed.pdf
xdotool key ctrl+p
dialog=$(wait_window "^Print$")
check_dialog print "$dialog"
xdotool key alt+f ctrl+a
xdotool type --delay 10 "$pdf"
# The file field completes paths: on a slow run its completion list may open after the last
# letter and take the first Return, so Return is pressed again until the dialog has gone.
for _ in $(seq 10); do
  xdotool key Return
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name "^Print$" >/dev/null 2>&1 || break 2
    sleep 0.1
  done
done
wait_gone "^Print$"
for _ in $(seq 100); do pdfinfo "$pdf" >/dev/null 2>&1 && break; sleep 0.1; done
[ -f "$pdf" ] || fail "File, Print to PDF wrote no $pdf"
check_printed_picture "$pdf" "$work/page-3-view.png"

# File, Print Setup: the dialog that chooses the printer, its paper and orientation, cancelled.
wait_main_active
xdotool key alt+f
wait_menu "$reader"
xdotool key r
dialog=$(wait_window "^Print Setup$")
check_dialog print-setup "$dialog"
xdotool key Escape
wait_gone "^Print Setup$"
wait_main_active
xdotool key Right
check_view page-4 --page 4

# File, Open a bad book: feedback confirmed, the book chosen by name, its message box.
xdotool key ctrl+o
dialog=$(wait_window "User Feedback")
wait_active "$dialog"
xdotool key Return
dialog=$(wait_window "^Open$")
wait_active "$dialog"
xdotool type --delay 10 "$shelf/bad.ubk"
xdotool key Return
dialog=$(wait_window "^Nimbrel$")
check_dialog message-box "$dialog"
xdotool key Return
wait_gone "^Nimbrel$"

# File, Open the sample again (no book loaded: no feedback), chosen in the open dialog.
wait_main_active
xdotool key ctrl+o
dialog=$(wait_window "^Open$")
wait_active "$dialog"
xdotool type --delay 10 "$shelf/sample.ubk"
xdotool key Return
wait_gone "^Open$"
wait_main_active
check_view title-again --page 0
xdotool key Right
check_view page-1-again --page 1

# The window manager's close box: the feedback dialog, then the program ends.
click_close_box
answer_feedback
wait_exited "$reader" "the reader did not exit"
wait "$reader"
reader=""

check_reading_log
rm -rf "$evidence"
echo "end-to-end run passed"
