#!/usr/bin/env bash
# The reader with the Orca screen reader: Orca runs on the test's own display, in a private
# session bus with the accessibility bus, and speaks through a private speech daemon. After
# start-up Orca must have said the book's title, after Right the page and its caption, after
# Space the highlighted word; what it said is read from the daemon's log. Then, with a sound
# server of the run's own (sound-common.sh) and Listen on, the first page opens the microphone,
# which Orca says ("Listening"), and the title page closes it ("Not listening").
# Usage: screen-reader-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
if [ -z "${TOVALEEN_PRIVATE_BUS:-}" ]; then
  # Everything below runs on a session bus of its own, which ends with it.
  TOVALEEN_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
. "$source/tests/e2e/speech-common.sh"
. "$source/tests/e2e/sound-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

start_display_with_wm
start_speech_daemon
start_screen_reader
# Listen is off until the end: the server only gives the reader a microphone to open then.
hearing=$(command -v pulseaudio >/dev/null && command -v pactl >/dev/null && echo yes || true)
[ -n "$hearing" ] && start_sound_server

mkdir -p "$work/shelf"
cp "$source"/books/sample/* "$work/shelf/"
rm -f "$work/shelf/dededu.log"
cd "$work/shelf"
"$build/app/tovaleen" "$work/shelf/sample.ubk" >"$work/reader.out" 2>&1 &
reader=$!
pids+=($reader)
wait_for_reader_window

# What Orca said, without its speech markup, one text a line.
said() { spoken_texts | sed 's/<[^>]*>//g; s/[[:space:]]*$//'; }

# expect_said WHAT TEXT...: waits until Orca has said each TEXT (in order) since `mark` lines.
expect_said() {
  local what=$1 got=""
  shift
  for _ in $(seq 100); do
    got=$(said | tail -n +$((mark + 1)))
    local rest=$got text ok=1
    for text in "$@"; do
      if ! grep -qxF -- "$text" <<<"$rest"; then ok=0; break; fi
      rest=$(sed -n "/^$(sed 's/[.[\*^$/]/\\&/g' <<<"$text")\$/,\$p" <<<"$rest" | tail -n +2)
    done
    [ "$ok" = 1 ] && { echo "$what: Orca said $*"; mark=$(said | wc -l); return; }
    sleep 0.1
  done
  echo "$what: Orca did not say: $*"; echo "it said:"; sed 's/^/  /' <<<"$got"
  keep_speech_log screen-reader
  exit 1
}

mark=0
wait_reader_active
expect_said "start-up" "Kite, Sun, Boat and Home."
xdotool key Right
expect_said "Right" "Page 1 of 4." "The red kite flies high."
xdotool key space
expect_said "Space" "The."

if [ -z "$hearing" ]; then
  echo "PulseAudio is not installed: Listen's part skipped"
  exit 0
fi
# Listen on, the reader again: the first page has words, so the microphone opens there and
# Orca says so after the page; on the title page it closes, and Orca says that too after the
# title, never each word.
kill "$reader"
wait_exited "$reader" "the reader did not end"
"$build/tools/tovaleen-tool" listen on
"$build/app/tovaleen" "$work/shelf/sample.ubk" >"$work/reader.out" 2>&1 &
reader=$!
pids+=($reader)
wait_for_reader_window
wait_reader_active
mark=$(said | wc -l)
xdotool key Right
expect_said "Listen on, Right" "Page 1 of 4." "The red kite flies high." "Listening."
[ -n "$(pactl list short source-outputs)" ] || fail "Orca said Listening with the microphone closed"
xdotool key Home
expect_said "Home" "Kite, Sun, Boat and Home." "Not listening."
for _ in $(seq 100); do [ -z "$(pactl list short source-outputs)" ] && break; sleep 0.05; done
[ -z "$(pactl list short source-outputs)" ] || fail "the microphone stayed open on the title page"
