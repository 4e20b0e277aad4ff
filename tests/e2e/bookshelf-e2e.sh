#!/usr/bin/env bash
# The bookshelf as a person meets it, with the Orca screen reader listening: the reader started
# without a book on a machine set up with `tovaleen-tool shelf add` opens on the shelf, which
# has the focus; Orca says each title as the selection moves; Home, Enter opens the first book
# by title, and the reading log is written as File, Open writes it. Ctrl+B, Escape changes
# nothing; a greyed book chosen shows the reader's message after the feedback box for the book
# being left. A screenshot of the shelf is kept in the build tree for a look.
# Usage: bookshelf-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
if [ -z "${TOVALEEN_PRIVATE_BUS:-}" ]; then
  TOVALEEN_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
. "$source/tests/e2e/speech-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT
tool=$build/tools/tovaleen-tool
shots=$build/tests/e2e
mkdir -p "$shots"

# The class's books, each in a folder of its own with its picture; one that does not load.
class=$work/class
for book in "ant:Ant Farm" "bee:Bee Garden" "cat:Cat Nap"; do
  name=${book%%:*}
  mkdir -p "$class/$name"
  cp "$source/books/sample/kite.jpg" "$class/$name/$name.jpg"
  printf '#TITLE %s\n#AUTHOR Class 4\n#REVDATE 1/9/2026\n#PAGES 1\n#PAGE 1\n#IMAGE %s.jpg\n#CAPTION A:book:about:%s\n' \
    "${book#*:}" "$name" "$name" >"$class/$name/$name.ubk"
done
printf '#TITLE Broken\n#AUTHOR nobody\n' >"$class/broken.ubk"
"$tool" shelf add "$class"
[ "$("$tool" shelf list)" = "$class" ] || fail "shelf list does not show $class"

start_display_with_wm
start_speech_daemon
start_screen_reader

cd "$work"
"$build/app/tovaleen" >"$work/reader.out" 2>&1 &
pids+=($!)
wait_for_reader_window
shelf=$(wait_window "^Bookshelf$")
wait_active "$shelf"

said() { spoken_texts | sed 's/<[^>]*>//g; s/[[:space:]]*$//'; }
# expect_said WHAT TEXT: waits until Orca has said a line beginning with TEXT since `mark`.
expect_said() {
  local got=""
  for _ in $(seq 100); do
    got=$(said | tail -n +$((mark + 1)))
    if grep -qF -- "$2" <<<"$got"; then
      echo "$1: Orca said $2"
      mark=$(said | wc -l)
      return
    fi
    sleep 0.1
  done
  echo "$1: Orca did not say: $2"; echo "it said:"; sed 's/^/  /' <<<"$got"
  keep_speech_log bookshelf
  exit 1
}
mark=0

# The first tile is selected and has the focus: Orca says its title.
expect_said "shelf opens" "Ant Farm"
xdotool key Right
expect_said "Right" "Bee Garden"
xdotool key Right
expect_said "Right" "broken.ubk"
# The covers are read beside the window; wait for the last one's to be in the cache.
for _ in $(seq 100); do [ "$(ls "$XDG_CACHE_HOME/tovaleen/covers" 2>/dev/null | wc -l)" -ge 3 ] && break; sleep 0.1; done
wait_painted root "$shots/bookshelf.png"

xdotool key Home
expect_said "Home" "Ant Farm"
xdotool key Return
wait_gone "^Bookshelf$"
wait_reader_active
expect_said "Enter" "Ant Farm"
for _ in $(seq 100); do [ -s "$class/ant/dededu.log" ] && break; sleep 0.1; done
grep -q "^File: $class/ant/ant.ubk opened at " "$class/ant/dededu.log" ||
  fail "the book-opened line is missing: $(cat "$class/ant/dededu.log" 2>/dev/null)"
grep -q '^Program started at ' "$work/dededu.log" || fail "no start lines in $work/dededu.log"
import -window "$window" "$shots/bookshelf-title-page.png"

# Ctrl+B, Escape: no feedback box, no log lines, the book stays.
before=$(cat "$class/ant/dededu.log")
xdotool key ctrl+b
shelf=$(wait_window "^Bookshelf$")
wait_active "$shelf"
xdotool key Escape
wait_gone "^Bookshelf$"
wait_reader_active
sleep 0.5 # time for a feedback box that should not come to show itself
xdotool search --onlyvisible --name "^User Feedback$" >/dev/null 2>&1 && fail "a feedback box came"
[ "$(cat "$class/ant/dededu.log")" = "$before" ] || fail "Escape changed the log"

# A greyed book: the feedback box for the book being left, then the reader's message.
xdotool key ctrl+b
shelf=$(wait_window "^Bookshelf$")
wait_active "$shelf"
xdotool key Down Right
expect_said "Down, Right" "broken.ubk"
xdotool key Return
feedback=$(wait_window "^User Feedback$")
wait_active "$feedback"
xdotool key Escape
message=$(wait_window "^Nimbrel$")
wait_active "$message"
import -window "$message" "$shots/bookshelf-message.png"
xdotool key Return
wait_gone "^Nimbrel$"
grep -q '^Book opened for ' "$class/ant/dededu.log" || fail "no reading time for the book left"
echo "bookshelf end-to-end: passed"
