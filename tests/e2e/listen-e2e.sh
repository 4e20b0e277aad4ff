#!/usr/bin/env bash
# Listen through a real sound server: a PulseAudio server of the run's own whose null sink is
# both the room's speaker and, through its monitor, the reader's microphone. A book of three
# pages is read into the sink with paplay: two real LibriVox recordings (pocketsphinx-testdata)
# whose transcriptions are the captions, the second with a word the reader leaves out, then an
# espeak-ng reading. With Turn Pages After 2 each page turns by itself after its last word,
# stopping on the last page. The record's heard rows must follow the words in order, the word
# left out must be missed, and log --pages must read the rows. Then a run with PULSE_SERVER
# pointing nowhere reads as always. Prints how long after each word's end its heard row came.
# Usage: listen-e2e.sh BUILD_DIR SOURCE_DIR [SHOTS_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
shots=${3:-}
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
. "$source/tests/e2e/speech-common.sh"
. "$source/tests/e2e/sound-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

data=/usr/share/pocketsphinx/test/data/librivox
[ -d "$data" ] || { echo "pocketsphinx-testdata is not installed: skipped"; exit 0; }
tool=$build/tools/tovaleen-tool

# Until the reader records from the room (its stream is the server's only source output) and
# the room's monitor runs: a sink wakes from suspension in a second or two.
wait_recording() {
  for _ in $(seq 200); do
    [ -n "$(pactl list short source-outputs 2>/dev/null)" ] &&
      pactl list short sources 2>/dev/null | grep -q 'room.monitor.*RUNNING' && return
    sleep 0.05
  done
  fail "the reader never opened the microphone"
}
start_display_with_wm
start_sound_server

shelf=$work/shelf
mkdir -p "$shelf"
cp "$source/books/sample/kite.jpg" "$source/books/sample/sun.png" "$source/books/sample/boat.gif" "$shelf/"
cp "$data/sense_and_sensibility_01_austen_64kb-0880.wav" "$shelf/p1.wav"
cp "$data/sense_and_sensibility_01_austen_64kb-0930.wav" "$shelf/p2.wav"
espeak-ng -s 130 -w "$shelf/p3.wav" "The red kite flies high."
# Page 2's caption has "very", which the reader leaves out.
cat >"$shelf/listen.ubk" <<'BOOK'
#TITLE Listen to Me
#AUTHOR Room Four
#REVDATE 4/1/2027
#PAGES 3
#PAGE 1
#IMAGE kite.jpg
#CAPTION He:was:not:an:ill:disposed:young:man
#PAGE 2
#IMAGE sun.png
#CAPTION He:might:even:have:been:made:very:amiable:himself.
#PAGE 3
#IMAGE boat.gif
#CAPTION The:red:kite:flies:high!
BOOK
words=(8 9 5)

"$tool" reader "Zov"
"$tool" record on
"$tool" read-along on --turn 2
"$tool" listen on
[ "$("$tool" listen)" = $'Listen: on\nKeep Recordings: off' ] || fail "listen does not say on"
[ "$("$tool" read-along | head -1)" = "Read Along: off" ] || fail "listen on left Read Along on"
record=$shelf/dededu-events.csv
cd "$shelf"

"$build/app/tovaleen" "$shelf/listen.ubk" &
reader=$!
pids+=($reader)
wait_for_reader_window
wait_reader_active
# The title page has no words to hear: the microphone stays closed.
sleep 0.5
[ -z "$(pactl list short source-outputs)" ] || fail "the microphone is open on the title page"
xdotool key Right
wait_rows ',1,,.*,page$' 1
wait_recording
wake_room

report=""
for page in 1 2 3; do
  before=$(grep -c ',heard$' "$record" || true)
  # Each word's end as the recognizer finds it in the whole recording ("-" when missed), to
  # time the rows against.
  mapfile -t ends < <("$tool" score "$shelf/listen.ubk" --page "$page" "$shelf/p$page.wav" |
    awk '$2 == "read" {print $4} $2 == "missed" {print "-"}')
  played=$(now_ms)
  paplay -d room "$shelf/p$page.wav" &
  player=$!
  if [ "$page" = 1 ] && [ -n "$shots" ]; then
    wait_rows ',heard$' $((before + 4))
    mkdir -p "$shots"
    import -window "$window" "$shots/listen-page1-part-way.png"
  fi
  wait "$player"
  heard=$((words[page - 1] - (page == 2 ? 1 : 0)))
  wait_rows ",$page,[0-9]*,.*,heard\$" "$heard"
  mapfile -t rows < <(grep ",$page,[0-9]*,.*,heard\$" "$record")
  numbers=$(printf '%s\n' "${rows[@]}" | cut -d, -f5 | tr '\n' ' ')
  case $page in
  1) [ "$numbers" = "0 1 2 3 4 5 6 7 " ] || fail "page 1 heard words $numbers" ;;
  2) [ "$numbers" = "0 1 2 3 4 5 7 8 " ] || fail "page 2 heard words $numbers" ;;
  3) [ "$numbers" = "0 1 2 3 4 " ] || fail "page 3 heard words $numbers" ;;
  esac
  for row in "${rows[@]}"; do
    IFS=, read -r _ _ _ _ number _ <<<"$row"
    end=${ends[$number]:--}
    [ "$end" = "-" ] && continue
    report+="$(($(row_ms "$row") - played - $(awk -v s="$end" 'BEGIN {printf "%d", s * 1000}'))) "
  done
  if [ "$page" -lt 3 ]; then
    # Two seconds after the last word the next page shows by itself.
    wait_rows ",$((page + 1)),,.*,page\$" 1 10
    last=$(grep ",$page,[0-9]*,.*,heard\$" "$record" | tail -1)
    turned=$(grep ",$((page + 1)),,.*,page\$" "$record" | tail -1)
    gap=$(($(row_ms "$turned") - $(row_ms "$last")))
    [ "$gap" -ge 1900 ] && [ "$gap" -le 6000 ] || fail "page $page turned $gap ms after its last word"
  fi
done
# The last page does not turn: nothing goes round to the first.
sleep 3
[ "$(grep -c ',page$' "$record")" -eq 4 ] || fail "the last page turned:$(printf '\n'; cat "$record")"
# A key still turns the page; the last one is left, and nothing of it was missed.
xdotool key Home
wait_rows ',0,,.*,page$' 2
[ "$(grep -c ',missed$' "$record")" -eq 1 ] || fail "missed rows:$(grep ',missed$' "$record")"
grep -q ',2,6,very,missed$' "$record" || fail "\"very\" was not missed: $(grep ',missed$' "$record")"
# Leaving the pages with words closed the microphone.
for _ in $(seq 100); do [ -z "$(pactl list short source-outputs)" ] && break; sleep 0.05; done
[ -z "$(pactl list short source-outputs)" ] || fail "the microphone stayed open on the title page"
# No recording is kept unless asked for.
[ ! -e "$shelf/dededu-recordings" ] || fail "recordings were kept"
"$tool" log --pages --csv "$record" 2>"$work/pages.err" | tr -d '\r' >"$work/pages.csv"
[ -s "$work/pages.err" ] && fail "log --pages complained: $(cat "$work/pages.err")"
# Each page's words heard and missed, and its words correct per minute.
for expected in ',1,[0-9.]+,1,0,,0,8,0,[0-9.]+$' ',2,[0-9.]+,1,0,,0,8,1,[0-9.]+$' ',3,[0-9.]+,1,0,,0,5,0,[0-9.]+$'; do
  grep -Eq "$expected" "$work/pages.csv" || fail "log --pages has no row '$expected':$(cat "$work/pages.csv")"
done
kill "$reader"
wait_exited "$reader" "the reader did not end"
echo "listen: word end to heard row (ms): $report"

# A sound server that is not there: the reader reads as always, and nothing is heard.
export PULSE_SERVER=unix:$work/nowhere
rm -f "$record"
"$build/app/tovaleen" "$shelf/listen.ubk" &
reader=$!
pids+=($reader)
wait_for_reader_window
wait_reader_active
for key in Right Right Left; do xdotool key "$key"; done
wait_rows ',page$' 4
xdotool key space
wait_rows ',word$' 1
kill -0 "$reader" || fail "the reader ended without a sound server"
[ "$(grep -c ',heard$' "$record" || true)" -eq 0 ] || fail "words heard without a sound server"
kill "$reader"
wait_exited "$reader" "the reader did not end"
