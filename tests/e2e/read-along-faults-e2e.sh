#!/usr/bin/env bash
# Read Along when speech goes wrong, with the real reader and real speech daemons: no daemon at
# all; a daemon killed in the middle of a page (and a new one started: the next page is spoken
# again); a speech module that reports no marks. In each case every key still acts at once (its
# row reaches the reading record) and the reader stays up.
# Usage: read-along-faults-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config
# libspeechd starts speech-dispatcher by itself when it finds none, as a desktop wants: here
# every daemon is the run's own.
export SPEECHD_CMD=$work/no-speech-dispatcher
. "$source/tests/e2e/speech-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

tool=$build/tools/tovaleen-tool
shelf=$work/shelf
record=$shelf/dededu-events.csv
mkdir -p "$shelf"
cp "$source"/books/multilingual/kite.png "$shelf/"
# Three pages; the first caption is long enough to be cut off in the middle.
long=$(printf 'word%d:' $(seq 300))
printf '#TITLE Faults\n#AUTHOR T\n#REVDATE 1/1/2026\n#PAGES 3\n#PAGE 1\n#IMAGE kite.png\n#CAPTION %s\n#PAGE 2\n#IMAGE kite.png\n#CAPTION The:red:kite\n#PAGE 3\n#IMAGE kite.png\n#CAPTION flies:high\n' \
  "${long%:}" >"$shelf/faults.ubk"
"$tool" record on
"$tool" read-along on
cd "$shelf"

rows() { [ -f "$record" ] && grep -c -E ',(page|word|spoken)$' "$record" || echo 0; }
# wait_rows EVENT COUNT: until the record holds COUNT rows of that event.
wait_rows() {
  for _ in $(seq 200); do
    [ -f "$record" ] && [ "$(grep -c ",$1\$" "$record" || true)" -ge "$2" ] && return
    sleep 0.05
  done
  fail "the record did not reach $2 $1 rows:$(tail -5 "$record" 2>/dev/null)"
}

# Starts the reader on the book and waits until it is the active window.
start_reader() {
  rm -f "$record"
  "$build/app/tovaleen" "$shelf/faults.ubk" &
  reader=$!
  pids+=("$reader")
  wait_for_reader_window
  wait_reader_active
}

# Right, Space, Right: each key's row comes; the reader is still running.
keys_still_act() {
  local pages words
  pages=$(grep -c ',page$' "$record")
  words=$(grep -c ',word$' "$record" || true)
  xdotool key Right
  wait_rows page $((pages + 1))
  xdotool key space
  wait_rows word $((words + 1))
  xdotool key Right
  wait_rows page $((pages + 2))
  kill -0 "$reader" || fail "$1: the reader is gone"
}

stop_reader() {
  xdotool key --window "$window" ctrl+q 2>/dev/null || true
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
}

start_display_with_wm

# --- no daemon: nothing to connect to, nothing hangs ----------------------------------------
export SPEECHD_ADDRESS="unix_socket:$work/no-daemon"
start_reader
keys_still_act "no daemon"
[ "$(grep -c ',spoken$' "$record" || true)" -eq 0 ] || fail "no daemon: spoken rows"
stop_reader
echo "no daemon: every key acted"

# --- a daemon killed in the middle of a page, then a new one ---------------------------------
start_speech_daemon
daemon=${pids[-1]}
start_reader
wait_for_spoken 1
xdotool key Right
wait_rows spoken 3 # the long page is being read
kill -KILL "$daemon"
keys_still_act "daemon killed"
rm -f "$work/speech/socket" "$speech_log"
start_speech_daemon
xdotool key Left # a new page shown: spoken through a new connection
wait_for_spoken 1
spoken_texts | grep -q '<mark name="0"/>The' || { keep_speech_log read-along-faults; fail "the new daemon was not given page 2"; }
stop_reader
echo "daemon killed mid-page: every key acted, and the new daemon read the next page"
kill -KILL "${pids[-1]}"
rm -f "$work/speech/socket" "$speech_log"

# --- a module that reports no marks: the page is spoken, the highlight left alone ------------
mkdir -p "$work/speech/config/modules"
cat >"$work/speech/config/modules/quiet.conf" <<'CONF'
GenericExecuteSynth "printf %s \'$DATA\' >/dev/null"
AddVoice "en" "MALE1" "en"
CONF
start_speech_daemon quiet sd_generic quiet.conf
start_reader
wait_for_spoken 1
xdotool key Right
wait_for_spoken 2
keys_still_act "no marks"
[ "$(grep -c ',spoken$' "$record" || true)" -eq 0 ] || fail "no marks: the highlight moved by itself"
spoken_texts | grep -q '<mark name="0"/>word1' || { keep_speech_log read-along-faults; fail "no marks: page 1 was not spoken"; }
stop_reader
echo "no marks: the page was spoken, the highlight moved only by keys"
