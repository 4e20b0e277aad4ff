#!/usr/bin/env bash
# Read Along on a narrated book through a real sound server: a PulseAudio server of the run's
# own whose null sink is the room's speaker. A book of two pages is narrated with espeak-ng
# readings through `tovaleen-tool narrate`; no speech engine runs at all. With Read Along and
# Turn Pages After 1, the first page's recording plays, the page turns by itself after it, and
# the second plays until a key stops it. The sink's monitor, recorded with parecord, must hold
# the page's words (scored as a reading of it); the record's spoken rows must keep the spacing
# of the stored times within 100 ms. Then a run without a sound server reads as always.
# Prints how far each row lay from its stored time, and how soon a key stopped the sound.
# Usage: narration-e2e.sh BUILD_DIR SOURCE_DIR [SHOTS_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
shots=${3:-}
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No speech engine: libspeechd would start speech-dispatcher by itself, and none is there.
export SPEECHD_CMD=$work/no-speech-dispatcher SPEECHD_ADDRESS="unix_socket:$work/no-daemon"
. "$source/tests/e2e/speech-common.sh"
. "$source/tests/e2e/sound-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

[ -d /usr/share/pocketsphinx/model/en-us ] || { echo "pocketsphinx-en-us is not installed: skipped"; exit 0; }
tool=$build/tools/tovaleen-tool
# start_reader [BOOK]: the reader on the book (told.ubk) until its window takes the keys; sets
# `reader`.
start_reader() {
  "$build/app/tovaleen" "$shelf/${1:-told.ubk}" &
  reader=$!
  pids+=($reader)
  wait_for_reader_window
  wait_reader_active
}
# Whether the reader's recording is playing into the room.
playing() { pactl list sink-inputs 2>/dev/null | grep -q 'media.name = "Narration"'; }

start_display_with_wm
start_sound_server

shelf=$work/shelf
mkdir -p "$shelf"
cp "$source/books/sample/kite.jpg" "$source/books/sample/boat.gif" "$shelf/"
cat >"$shelf/told.ubk" <<'BOOK'
#TITLE Told Aloud
#AUTHOR Room Four
#REVDATE 4/1/2027
#PAGES 2
#PAGE 1
#IMAGE kite.jpg
#CAPTION The:red:kite:flies:high:over:the:green:hill.
#PAGE 2
#IMAGE boat.gif
#CAPTION A:small:boat:sails:on:the:blue:sea.
BOOK
espeak-ng -s 120 -w "$work/p1.wav" "The red kite flies high over the green hill."
espeak-ng -s 120 -w "$work/p2.wav" "A small boat sails on the blue sea."
for page in 1 2; do
  "$tool" narrate "$shelf/told.ubk" --page "$page" "$work/p$page.wav" >"$work/narrate$page.out" ||
    fail "narrate refused page $page: $(cat "$work/narrate$page.out")"
done
# Each page's stored word starts, in milliseconds.
starts() {
  "$tool" narration "$shelf/told.ubk" |
    awk -v page="$1" '/^page / {on = ($2 == page ":")} on && /^  / {printf "%d\n", $2 * 1000}'
}
mapfile -t starts1 < <(starts 1)
mapfile -t starts2 < <(starts 2)
[ "${#starts1[@]}" = 9 ] && [ "${#starts2[@]}" = 8 ] || fail "narration lists ${#starts1[@]} and ${#starts2[@]} words"

"$tool" reader "Zov"
"$tool" record on
"$tool" read-along on --turn 1
record=$shelf/dededu-events.csv
cd "$shelf"

keep_room_running
parecord -d room.monitor --latency-msec=20 --file-format=wav "$work/room.wav" 2>"$work/parecord.err" &
recorder=$!
pids+=($recorder)
start_reader
xdotool key Right
wait_rows ',1,,.*,page$' 1
if [ -n "$shots" ]; then
  wait_rows ',1,[0-9]*,.*,spoken$' 4
  mkdir -p "$shots"
  import -window "$window" "$shots/narration-mid-page.png"
fi
wait_rows ',1,[0-9]*,.*,spoken$' 9
# One second after the recording's end the next page shows by itself and plays.
wait_rows ',2,,.*,page$' 1 10
wait_rows ',2,[0-9]*,.*,spoken$' 3
xdotool key space
pressed=$(now_ms)
for _ in $(seq 200); do playing || break; sleep 0.01; done
stopped=$(($(now_ms) - pressed))
playing && fail "a key did not stop the recording"
wait_rows ',2,[0-9]*,.*,word$' 1
kill -INT "$recorder"
wait "$recorder" 2>/dev/null || true

report=""
check_spacing() {
  local page=$1
  shift
  local stored=("$@") rows first i
  mapfile -t rows < <(grep ",$page,[0-9]*,.*,spoken\$" "$record")
  first=$(row_ms "${rows[0]}")
  for i in "${!rows[@]}"; do
    IFS=, read -r _ _ _ _ number _ <<<"${rows[$i]}"
    [ "$number" -lt "${#stored[@]}" ] || fail "page $page: a spoken row for word $number"
    local late=$(($(row_ms "${rows[$i]}") - first - (${stored[$number]} - ${stored[0]})))
    report+="$late "
    [ "${late#-}" -le 100 ] || fail "page $page word $number came $late ms off its stored time: stored ${stored[*]}, rows:$(printf "\n%s" "${rows[@]}")"
  done
}
numbers=$(grep ',1,[0-9]*,.*,spoken$' "$record" | cut -d, -f5 | tr '\n' ' ')
[ "$numbers" = "0 1 2 3 4 5 6 7 8 " ] || fail "page 1 spoke words $numbers"
check_spacing 1 "${starts1[@]}"
check_spacing 2 "${starts2[@]}"
last=$(grep ',1,[0-9]*,.*,spoken$' "$record" | tail -1)
turned=$(grep ',2,,.*,page$' "$record" | head -1)
gap=$(($(row_ms "$turned") - $(row_ms "$last")))
[ "$gap" -ge 1000 ] && [ "$gap" -le 5000 ] || fail "page 1 turned $gap ms after its last word"
# Nothing more was said of page 2 once the key stopped it.
sleep 1
[ "$(grep -c ',2,[0-9]*,.*,spoken$' "$record")" -lt 8 ] || fail "page 2 went on after the key"
# The room heard the narration: the monitor's recording reads as page 1 read aloud, as well as
# narrate asks of a recording of the page.
heard=$("$tool" score "$shelf/told.ubk" --page 1 "$work/room.wav" | tail -1)
read -r found _ total _ <<<"$heard"
[ "$((found * 100))" -ge "$((total * 60))" ] || fail "the room did not hear page 1: $heard"
kill "$reader"
wait_exited "$reader" "the reader did not end"
echo "narration: spoken row against stored time (ms): $report"
echo "narration: a key stopped the sound within $stopped ms; the room heard $heard"

# The teacher records page 1 of a book of their own in the reader: View, Record Narration, Record,
# page 1 read into the room (whose monitor is the microphone), Stop, and Keep once it is timed.
cp "$shelf/told.ubk" "$shelf/ours.ubk"
start_reader ours.ubk
xdotool key alt+v
wait_menu "$reader"
xdotool key a
dialog=$(wait_window "^Record Narration$")
wait_active "$dialog"
xdotool key alt+r
for _ in $(seq 100); do
  pactl list source-outputs 2>/dev/null | grep -q 'media.name = "Listening"' && break
  sleep 0.05
done
pactl list source-outputs | grep -q 'media.name = "Listening"' || fail "Record did not open the microphone"
paplay -d room "$work/p1.wav"
sleep 0.3
xdotool key alt+s
for _ in $(seq 100); do
  pactl list source-outputs 2>/dev/null | grep -q 'media.name = "Listening"' || break
  sleep 0.05
done
# Keep is greyed until the recording is timed: it is pressed until the page is narrated.
for attempt in $(seq 40); do
  [ "$attempt" = 8 ] && [ -n "$shots" ] && import -window "$dialog" "$shots/record-narration-timed.png"
  "$tool" narration "$shelf/ours.ubk" | grep -q '^page 1: ' && break
  sleep 0.5
  [ "$attempt" -ge 8 ] && xdotool key alt+k
done
kept=$("$tool" narration "$shelf/ours.ubk")
grep -q '^page 1: .*, 9 words$' <<<"$kept" || fail "the dialog kept no narration of page 1: $kept"
[ -n "$shots" ] && import -window "$dialog" "$shots/record-narration-kept.png"
xdotool key Escape
wait_gone "^Record Narration$"
kill "$reader"
wait_exited "$reader" "the reader did not end"
echo "narration: the dialog kept $(head -1 <<<"$kept")"

# A sound server that is not there: the reader reads as always, silent, without a box.
export PULSE_SERVER=unix:$work/nowhere
rm -f "$record"
start_reader
xdotool key Right
wait_rows ',1,,.*,page$' 1
xdotool key space
wait_rows ',word$' 1
xdotool key Right
wait_rows ',2,,.*,page$' 1
kill -0 "$reader" || fail "the reader ended without a sound server"
[ "$(grep -c ',spoken$' "$record" || true)" -eq 0 ] || fail "words spoken without a sound server"
[ "$(xdotool search --onlyvisible --name '^Nimbrel$' 2>/dev/null | wc -l)" -eq 0 ] || fail "a box was shown"
kill "$reader"
wait_exited "$reader" "the reader did not end"
