#!/usr/bin/env bash
# The real reader under Xvfb and openbox with the reading record on: it starts with no book,
# opens the sample through File, Open, turns to page 1, moves the highlight twice, turns to
# page 2 and exits. The record it wrote is checked row by row, then summarised by
# tovaleen-tool log --pages.
# Usage: record-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
tool=$build/tools/tovaleen-tool
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
# A zone an hour ahead of UTC, so that the rows' offset is something to check.
export TZ=CET-1
. "$source/tests/e2e/display.sh"
start_run_display

fail() { echo "$*"; exit 1; }

. "$source/tests/e2e/windows.sh"

# wait_rows N: until the record holds N lines, as each key's row is written when it acts.
wait_rows() {
  for _ in $(seq 300); do
    [ -f "$record" ] && [ "$(wc -l <"$record")" -ge "$1" ] && return
    sleep 0.05
  done
  fail "the record did not reach $1 lines:$(cat "$record" 2>/dev/null)"
}

shelf=$work/shelf
mkdir -p "$shelf"
cp "$source"/books/sample/*.ubk "$source"/books/sample/*.jpg "$source"/books/sample/*.png \
  "$source"/books/sample/*.gif "$source"/books/sample/*.bmp "$shelf/"
book=$shelf/sample.ubk
record=$shelf/dededu-events.csv
"$tool" reader "Zov"
"$tool" record on
[ "$("$tool" record)" = "on" ] || fail "tovaleen-tool record does not say on"
cd "$shelf"

"$build/app/tovaleen" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window" # the window manager activates the new window; nobody clicks it
wait_rows 2
xdotool key ctrl+o
dialog=$(wait_window "Open")
wait_active "$dialog"
wait_painted "$dialog" "$work/open.png" # set up, the file name box holding the focus
xdotool type --delay 10 "$book"
xdotool key Return
wait_rows 4
wait_active "$window" # the view has the keys back from the dialog
xdotool key Right
wait_rows 5
xdotool key space
wait_rows 6
xdotool key space
wait_rows 7
xdotool key Right
wait_rows 8
xdotool key alt+f
wait_menu "$reader"
xdotool key x
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
wait_painted "$feedback" "$work/feedback.png"
xdotool key Escape
wait_exited "$reader" "the reader did not exit"
wait "$reader" || fail "the reader's exit status was $?"
reader=""

# --- the record, row by row ---------------------------------------------------------------
stamp='2[0-9]{3}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{3}\+01:00'
title='"Kite, Sun, Boat and Home"'
expected=(
  'time,reader,book,page,word,text,event'
  "$stamp,Zov,,,,,start"
  "$stamp,Zov,$book,0,,$title,open"
  "$stamp,Zov,$book,0,,$title,page"
  "$stamp,Zov,$book,1,,The red kite flies high,page"
  "$stamp,Zov,$book,1,0,The,word"
  "$stamp,Zov,$book,1,1,red,word"
  "$stamp,Zov,$book,2,,The sun is warm,page"
  "$stamp,Zov,$book,2,,The sun is warm,close"
  "$stamp,Zov,$book,2,,The sun is warm,exit"
)
mapfile -t rows <"$record"
[ "${#rows[@]}" -eq "${#expected[@]}" ] ||
  fail "the record has ${#rows[@]} rows, not ${#expected[@]}:$(printf '\n%s' "${rows[@]}")"
for i in "${!expected[@]}"; do
  [[ ${rows[$i]} =~ ^${expected[$i]}$ ]] ||
    fail "record row $((i + 1)): '${rows[$i]}' does not match '${expected[$i]}'"
done
if grep -q $'\r' "$record" || [ -n "$(tail -c 1 "$record")" ]; then fail "the record's line ends"; fi
# Each row comes no earlier than the one before it.
previous=""
for i in $(seq 1 $((${#rows[@]} - 1))); do
  time=${rows[$i]%%,*}
  [[ -z $previous || ! $time < $previous ]] || fail "row $((i + 1)) is earlier than the one before"
  previous=$time
done
echo "record: ${#rows[@]} rows as promised"

# --- the summary ---------------------------------------------------------------------------
mapfile -t summary < <("$tool" log --pages --csv 2>"$work/summary.err" | tr -d '\r')
[ -s "$work/summary.err" ] && grep -v '^QStandardPaths' "$work/summary.err" && fail "log --pages complained"
seconds='[0-9]+\.[0-9]{3}'
expected=(
  'reader,book,opened_at,page,seconds,visits,highlight_moves,seconds_per_word,spoken,heard,missed,wcpm'
  "Zov,$book,$stamp,0,$seconds,1,0,,0,0,0,"
  "Zov,$book,$stamp,1,$seconds,1,2,$seconds,0,0,0,"
  "Zov,$book,$stamp,2,$seconds,1,0,,0,0,0,"
)
[ "${#summary[@]}" -eq "${#expected[@]}" ] ||
  fail "log --pages gave ${#summary[@]} rows, not ${#expected[@]}:$(printf '\n%s' "${summary[@]}")"
for i in "${!expected[@]}"; do
  [[ ${summary[$i]} =~ ^${expected[$i]}$ ]] ||
    fail "summary row $((i + 1)): '${summary[$i]}' does not match '${expected[$i]}'"
done
opened=${rows[2]%%,*}
[[ ${summary[1]} == *",$opened,0,"* ]] || fail "the reading is not named by its open row's time"
echo "log --pages: one row per page read"
echo "end-to-end run with the record passed"
