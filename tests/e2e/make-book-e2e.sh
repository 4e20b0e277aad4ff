#!/usr/bin/env bash
# A teacher makes a three-page book in the real reader under Xvfb and openbox: File, Make a
# Book, a title typed, Add Pictures (which opens in ~/Pictures) with three pictures named there,
# one caption edited, Save Book into the shelf's folder. The reader then shows the new book's
# title page, tovaleen-tool check loads it with no warning, and its pictures are the copies
# beside it. Opened again, the dialog starts from the new book, refuses a file that is no
# picture, offers to fit a picture larger than the page and asks before discarding a change.
# Screenshots of the dialogs and of the new book are kept in the build tree for a look.
# Usage: make-book-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
tool=$build/tools/tovaleen-tool
work=$(mktemp -d)
shots=$build/tests/e2e/make-book
mkdir -p "$shots"
export HOME=$work XDG_CONFIG_HOME=$work/config
# Pictures at their own size, so that a picture larger than the page brings the offer to fit.
mkdir -p "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications"
printf '[Settings]\nFit%%20Pictures=0\n' \
  >"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"
. "$source/tests/e2e/display.sh"
start_run_display

fail() { echo "$*"; exit 1; }

. "$source/tests/e2e/windows.sh"

# wait_file FILE TEXT: until FILE holds a line with TEXT.
wait_file() {
  for _ in $(seq 300); do
    grep -qF -- "$2" "$1" 2>/dev/null && return
    sleep 0.05
  done
  fail "$1 did not come to hold '$2'"
}

# wait_new_window NAME-REGEX OLD-ID: the id of a visible window of that name other than OLD-ID,
# once the old one has closed and the next has come.
wait_new_window() {
  local id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$2" | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no new window named '$1' came after $2"
}

# settle: the dialog's focus has settled, as a person waits for it.
settle() { sleep 0.3; }

# The user's pictures folder, where Add Pictures opens, with no desktop folders named.
pictures=$HOME/Pictures
mkdir -p "$pictures" "$HOME/Books"
cp "$source/books/sample/kite.jpg" "$pictures/the_red_kite.jpg"
cp "$source/books/sample/sun.png" "$pictures/my.sun.png"
cp "$source/books/sample/boat.gif" "$pictures/boat-on-sea.gif"
"$tool" reader "Room Four"
cd "$pictures"

"$build/app/tovaleen" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window"
xdotool key alt+f
settle
xdotool key m
dialog=$(wait_window "^Make a Book$")
wait_active "$dialog"
settle
import -window root "$shots/empty-dialog.png"
xdotool type --delay 10 "Our Kite Day"
xdotool key alt+p
files=$(wait_window "^Add Pictures$")
wait_active "$files"
settle
xdotool type --delay 10 '"the_red_kite.jpg" "my.sun.png" "boat-on-sea.gif"'
xdotool key Return
wait_gone "^Add Pictures$"
wait_active "$dialog"
# The second page's caption, through the page list: Alt+G, Down, F2 edits the caption.
xdotool key alt+g
settle
xdotool key Down
settle
xdotool key F2
settle
xdotool key ctrl+a
xdotool type --delay 10 "the sun is up"
xdotool key Return
settle
import -window root "$shots/dialog.png"
xdotool key alt+s
save=$(wait_window "^Save As$")
wait_active "$save"
settle
import -window root "$shots/save-dialog.png"
xdotool key Return
wait_gone "^Make a Book$"
book="$HOME/Books/Our Kite Day/Our Kite Day.ubk"
[ -f "$book" ] || fail "no book at $book"
# The book opened as after File, Open: its folder's log names it.
wait_file "$HOME/Books/Our Kite Day/dededu.log" "$book"
wait_active "$window"
settle
import -window root "$shots/new-book.png"
xdotool key Right
settle
import -window root "$shots/new-book-page-1.png"

expected='#TITLE Our Kite Day
#AUTHOR Room Four
#PAGES 3
#PAGE 1
#IMAGE the_red_kite.jpg
#CAPTION the:red:kite
#PAGE 2
#IMAGE my_sun.png
#CAPTION the:sun:is:up
#PAGE 3
#IMAGE boat-on-sea.gif
#CAPTION boat:on:sea'
actual=$(grep -v '^#REVDATE' "$book")
[ "$actual" = "$expected" ] || fail "the book holds:
$actual"
grep -qE '^#REVDATE [1-9][0-9]?/[1-9][0-9]?/[0-9]{4}$' "$book" || fail "no date of today"
check=$(cd "$HOME/Books/Our Kite Day" && "$tool" check "Our Kite Day.ubk")
[ "$check" = "Our Kite Day.ubk: loaded" ] || fail "check says: $check"
cmp -s "$pictures/my.sun.png" "$HOME/Books/Our Kite Day/my_sun.png" || fail "the copy differs"

# Make a Book again starts from the open book. A file that is no picture is refused by name,
# a picture larger than the page brings the offer to fit pictures (declined), and Escape with
# a change asks before the work is discarded.
printf 'not a picture' >"$pictures/fake.png"
convert -size 1200x900 xc:skyblue "$pictures/big.png"
xdotool key alt+f
settle
xdotool key m
dialog=$(wait_window "^Make a Book$")
wait_active "$dialog"
settle
import -window root "$shots/from-open-book.png"
xdotool key alt+p
files=$(wait_window "^Add Pictures$")
wait_active "$files"
settle
xdotool type --delay 10 "$pictures/"
xdotool key Return
settle
xdotool type --delay 10 '"fake.png" "big.png"'
xdotool key Return
wait_gone "^Add Pictures$"
refused=$(wait_window "^Nimbrel$")
wait_active "$refused"
settle
import -window root "$shots/refused.png"
xdotool key Return
offer=$(wait_new_window "^Nimbrel$" "$refused")
wait_active "$offer"
settle
import -window root "$shots/fit-offer.png"
xdotool key Escape
wait_gone "^Nimbrel$"
wait_active "$dialog"
xdotool key Escape
question=$(wait_window "^Nimbrel$")
wait_active "$question"
settle
import -window root "$shots/discard.png"
xdotool key Return
wait_gone "^Make a Book$"
wait_active "$window"
[ "$(grep -c '^#PAGE ' "$book")" = 3 ] || fail "the open book changed"

xdotool key alt+f
settle
xdotool key x
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
settle
xdotool key Escape
wait_exited "$reader" "the reader did not exit"
wait "$reader" || fail "the reader's exit status was $?"
reader=""
echo "made and opened $book"
