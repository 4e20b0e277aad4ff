#!/usr/bin/env bash
# The real reader under Xvfb and openbox, started in a shared folder where someone left a pipe
# named dededu.log and, with the record on, a link named dededu-events.csv that points at
# another user's file. The reader must not wait on the pipe: it warns that the log can't be
# opened, shows its window ("No book loaded", not a black window), opens the sample book and
# ends with the same warning, and the other user's file is never written.
# Usage: hostile-folder-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
tool=$build/tools/tovaleen-tool
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config
. "$source/tests/e2e/display.sh"
start_run_display

fail() { echo "$*"; exit 1; }

. "$source/tests/e2e/windows.sh"

shared=$work/shared
mkdir -p "$shared"
cp "$source"/books/sample/* "$shared/"
mkfifo "$shared/dededu.log"
echo "another user's file" >"$work/victim"
ln -s "$work/victim" "$shared/dededu-events.csv"
"$tool" reader "Zov"
"$tool" record on
cd "$shared"

shots=$build/tests/e2e/hostile-folder
rm -rf "$shots"
mkdir -p "$shots"

"$build/app/tovaleen" &
reader=$!
# The warning comes before the window is shown; the window follows once it is answered.
warning=$(wait_window "Nimbrel")
wait_active "$warning"
import -window root "$shots/warning.png"
xdotool key Return
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window"
wait_painted root "$shots/no-book.png"
# The view's middle is the white page with "No book loaded", not the black of a hung window.
white=$(convert "$shots/no-book.png" -crop 200x100+300+250 +repage -format '%[fx:mean]' info:)
awk -v mean="$white" 'BEGIN { exit !(mean > 0.9) }' || fail "the view is not painted (mean $white)"

xdotool key ctrl+o
dialog=$(wait_window "Open")
wait_active "$dialog"
wait_painted "$dialog" "$work/open.png" # set up, the file name box holding the focus
xdotool type --delay 10 "$shared/sample.ubk"
xdotool key Return
wait_active "$window"
xdotool key Right
wait_painted root "$shots/page1.png"

xdotool key alt+f
wait_menu "$reader"
xdotool key x
# With the log unopenable the exit warns again and asks for no feedback.
warning=$(wait_window "^Nimbrel$")
wait_active "$warning"
import -window root "$shots/exit-warning.png"
xdotool key Return
wait_exited "$reader" "the reader did not exit"
wait "$reader" || fail "the reader's exit status was $?"
reader=""

[ -p "$shared/dededu.log" ] || fail "the pipe was replaced"
[ -L "$shared/dededu-events.csv" ] || fail "the link was replaced"
[ "$(cat "$work/victim")" = "another user's file" ] || fail "the other user's file was written"
echo "hostile folder: the reader warned, drew its window and wrote through nothing"
