#!/usr/bin/env bash
# Lock for a Child in the real reader with Orca: the stored lock starts the reader full screen;
# Ctrl+O, Alt+F4, F11 and a tap of Escape do nothing.
# Escape held opens the Unlock window while the key is down, and Orca reads its question; a
# wrong number leaves the reader locked, the number Orca read, in digits, unlocks it.
# Usage: lock-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
if [ -z "${TOVALEEN_PRIVATE_BUS:-}" ]; then
  TOVALEEN_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
. "$source/tests/e2e/speech-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

start_display_with_wm
start_speech_daemon
start_screen_reader

mkdir -p "$work/shelf"
cp "$source"/books/sample/* "$work/shelf/"
rm -f "$work/shelf/dededu.log"
mkdir -p "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications"
printf '[Settings]\nLock%%20for%%20a%%20Child=1\n' \
  >"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"
cd "$work/shelf"
"$build/app/tovaleen" "$work/shelf/sample.ubk" >"$work/reader.out" 2>&1 &
reader=$!
pids+=($reader)
wait_for_reader_window
wait_reader_active

said() { spoken_texts | sed 's/<[^>]*>//g; s/[[:space:]]*$//'; }
# wait_said PATTERN: prints the first line Orca said since `mark` that matches PATTERN.
wait_said() {
  local line
  for _ in $(seq 100); do
    line=$(said | tail -n +$((mark + 1)) | grep -m1 -E -- "$1" || true)
    [ -n "$line" ] && { mark=$(said | wc -l); echo "$line"; return; }
    sleep 0.1
  done
  echo "Orca did not say /$1/; it said:" >&2
  said | tail -n +$((mark + 1)) | sed 's/^/  /' >&2
  keep_speech_log lock
  exit 1
}

read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
size() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
full_screen() { [ "$(size)" = "$screen_w $screen_h" ]; }
wait_full_screen() {
  for _ in $(seq 100); do full_screen && return; sleep 0.1; done
  fail "$1"
}

# The number in words, as the Unlock window writes it ("forty-seven"), in digits.
digits_of() {
  local tens=0 unit=0 word
  local -A value=([one]=1 [two]=2 [three]=3 [four]=4 [five]=5 [six]=6 [seven]=7 [eight]=8
    [nine]=9 [ten]=10 [eleven]=11 [twelve]=12 [thirteen]=13 [fourteen]=14 [fifteen]=15
    [sixteen]=16 [seventeen]=17 [eighteen]=18 [nineteen]=19 [twenty]=20 [thirty]=30 [forty]=40
    [fifty]=50 [sixty]=60 [seventy]=70 [eighty]=80 [ninety]=90)
  for word in ${1//-/ }; do
    [ -n "${value[$word]:-}" ] || fail "'$1' is no number in words"
    if [ "${value[$word]}" -ge 20 ]; then tens=${value[$word]}; else unit=${value[$word]}; fi
  done
  echo $((tens + unit))
}

# hold_escape [read]: Escape goes down and stays down until the Unlock window shows; then it
# comes up, which must not close the window. With `read`, sets `number` to the number the window
# asks for, from the last question Orca read since the key went down (Orca may read an earlier
# window's again).
hold_escape() {
  local unlock question
  mark=$(said | wc -l)
  xdotool keydown Escape
  unlock=$(wait_window "^Unlock$")
  xdotool keyup Escape
  if [ "${1:-}" != read ]; then
    sleep 0.3
    xdotool search --onlyvisible --name "^Unlock$" >/dev/null || fail "letting Escape go closed the Unlock window"
    wait_active "$unlock"
    return
  fi
  # Orca reads the window once the key's repeats have stopped interrupting it; on a slow
  # machine it may have spoken before the focus settled, so the focus leaves the number's box
  # and comes back, which Orca reads again.
  question=""
  for attempt in 1 2 3 4; do
    for _ in $(seq 50); do
      question=$(said | tail -n +$((mark + 1)) | grep -E "Type this number in digits" | tail -1 || true)
      [ -n "$question" ] && break 2
      sleep 0.1
    done
    xdotool key Tab shift+Tab
  done
  if [ -z "$question" ]; then
    echo "Orca did not read the Unlock window's question; it said:"
    said | tail -n +$((mark + 1)) | grep -v '^escape$' | sed 's/^/  /'
    keep_speech_log lock
    exit 1
  fi
  sleep 0.5
  question=$(said | tail -n +$((mark + 1)) | grep -E "Type this number in digits" | tail -1)
  mark=$(said | wc -l)
  xdotool search --onlyvisible --name "^Unlock$" >/dev/null || fail "letting Escape go closed the Unlock window"
  wait_active "$unlock"
  number=$(digits_of "$(sed 's/.*digits: *\([a-z-]*\).*/\1/' <<<"$question")")
}

# Orca echoes every repeat of a held key, which can keep it from reading the Unlock window: the
# key is held without repeats, as a switch interface holds it. The repeats are the unit tests'.
xset r off
mark=0
wait_full_screen "the stored lock did not start the reader full screen"
echo "start: locked, full screen"

# What a child may press does nothing.
xdotool key ctrl+o alt+F4 Escape F11
sleep 1
xdotool search --onlyvisible --name "^Open" >/dev/null 2>&1 && fail "Ctrl+O opened a dialog while locked"
kill -0 "$reader" || fail "the reader ended while locked"
full_screen || fail "the reader left full screen while locked"
echo "locked: Ctrl+O, Alt+F4, Escape and F11 did nothing"

# No number asked has fewer than two digits, so 7 is always wrong.
hold_escape
xdotool type 7
xdotool key Return
wait_gone "^Unlock$"
sleep 0.3
full_screen || fail "a wrong answer unlocked the reader"
echo "unlock: Escape held opened the Unlock window; a wrong number kept the lock"

# The number Orca read, in digits, unlocks; should Orca have read another window's question,
# the lock holds and the next hold asks again.
for attempt in 1 2 3; do
  hold_escape read
  xdotool type "$number"
  xdotool key Return
  wait_gone "^Unlock$"
  for _ in $(seq 30); do full_screen || break; sleep 0.1; done
  full_screen || break
  [ "$attempt" = 3 ] && fail "the number Orca read did not unlock the reader"
done
echo "unlock: $number in digits gave the window back"

xdotool key ctrl+q
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
xdotool key Escape
wait_exited "$reader" "the reader did not exit"
echo "exit: Ctrl+Q after unlocking"
