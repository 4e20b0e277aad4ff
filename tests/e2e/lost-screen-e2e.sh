#!/usr/bin/env bash
# The real reader under Xvfb and openbox loses its screen: its main window is destroyed under it
# (xdotool windowclose destroys the X window rather than asking it to close), once while a page
# shows and once while the feedback box of File, Exit waits; then the display itself goes away.
# Each time the reader ends by itself, as at File, Exit, without waiting on a box: status 0, the
# log's closing lines written (no comment: the box counts as cancelled), nothing on standard
# error.
# Usage: lost-screen-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
# Standard error must stay empty: a sanitizer build keeps its list of the suppressions it used
# to itself.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
. "$source/tests/e2e/display.sh"
start_run_display

fail() { echo "$*"; exit 1; }

. "$source/tests/e2e/windows.sh"

# start_reader NAME: the reader on the sample book, in a folder of its own, showing page 1.
start_reader() {
  folder=$work/$1
  mkdir -p "$folder"
  cp "$source"/books/sample/* "$folder/"
  (cd "$folder" && exec "$build/app/tovaleen" sample.ubk 2>"$folder/errors") &
  reader=$!
  window=$(wait_window "Tovaleen Picture Book Reader")
  wait_active "$window"
  xdotool key Right
  wait_painted root "$folder/page1.png"
}

# ended_as_at_exit WHAT: the reader has ended with status 0 and the log's closing lines.
ended_as_at_exit() {
  wait_exited "$reader" "$1: the reader kept running"
  local status=0
  wait "$reader" || status=$?
  reader=""
  [ "$status" = 0 ] || fail "$1: exit status $status: $(cat "$folder/errors")"
  local log=$folder/dededu.log
  grep -q '^Book opened for ' "$log" || fail "$1: no reading time in the log: $(cat "$log")"
  grep -q '^Program active for ' "$log" || fail "$1: no running time in the log: $(cat "$log")"
  tail -1 "$log" | grep -q '^Program exited at ' || fail "$1: the log does not end: $(cat "$log")"
  ! grep -q 'No Comments' "$log" || fail "$1: a comment was logged as if the box was answered"
  [ ! -s "$folder/errors" ] || fail "$1: standard error: $(cat "$folder/errors")"
}

start_reader destroyed
xdotool windowclose "$window"
ended_as_at_exit "main window destroyed"

start_reader feedback
xdotool key alt+f
wait_menu "$reader"
xdotool key x
box=$(wait_window "User Feedback")
wait_active "$box"
xdotool windowclose "$window"
ended_as_at_exit "main window destroyed under the feedback box"

start_reader display
kill "${display_pids[0]}"
ended_as_at_exit "display lost"
stop_display || true # openbox went with the display
echo "lost screen: the reader ended as at File, Exit each time"
