#!/usr/bin/env bash
# Read Along through the real speech daemon: the reader on the multilingual book, Read Along
# and the reading record on, says the title, then for each of three pages shown through Right
# (Hindi, Bengali, Tamil) sends the caption as SSML with a mark before each word in that
# page's language. The record's spoken rows must follow the marks the daemon reports, in
# order and close to the daemon's own times. Prints the delays it measured.
# Usage: read-along-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config
. "$source/tests/e2e/speech-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

# The daemon's time of a log line, in milliseconds since the epoch: "[Fri Dec 18 23:42:11 2026
# : 620099]" is local time to the second, then microseconds.
log_ms() {
  local stamp micro
  stamp=$(sed -n 's/^\[\(.*\) : \([0-9]*\)\].*/\1/p' <<<"$1")
  micro=$(sed -n 's/^\[\(.*\) : \([0-9]*\)\].*/\2/p' <<<"$1")
  echo $(($(date -d "$stamp" +%s) * 1000 + 10#$micro / 1000))
}
# A record row's time in milliseconds since the epoch.
row_ms() {
  local time=${1%%,*}
  echo $(($(date -d "$time" +%s%3N)))
}
now_ms() { date +%s%3N; }

# wait_for_log PATTERN COUNT: until the daemon's log holds COUNT lines matching PATTERN.
wait_for_log() {
  for _ in $(seq 300); do
    [ "$(grep -c -a -- "$1" "$speech_log" || true)" -ge "$2" ] && return
    sleep 0.05
  done
  keep_speech_log read-along
  fail "the daemon's log did not reach $2 lines of '$1'"
}

# The daemon's mark lines as it reports them to clients, the messages' own begin and end left out.
reported_marks() { grep -a 'speechd:     INDEX MARK: ' "$speech_log" | grep -v -a '__spd_' || true; }

start_display_with_wm
start_speech_daemon
shelf=$work/shelf
mkdir -p "$shelf"
cp "$source"/books/multilingual/* "$shelf/"
tool=$build/tools/tovaleen-tool
"$tool" reader "Zov"
"$tool" record on
"$tool" read-along on
[ "$("$tool" read-along | head -1)" = "Read Along: on" ] || fail "read-along does not say on"
record=$shelf/dededu-events.csv
cd "$shelf"

started=$(now_ms)
"$build/app/tovaleen" "$shelf/kite.ubk" &
pids+=($!)
wait_for_reader_window
shown=$(now_ms) # within the 100 ms of wait_window's polling
wait_for_log 'speechd:     INDEX MARK: __spd_begin' 1 # the title's first word is being said
title_sent=$(log_ms "$(grep -a -m1 'Queueing message |' "$speech_log")")
title_said=$(log_ms "$(grep -a -m1 'speechd:     INDEX MARK: __spd_begin' "$speech_log")")
wait_reader_active

languages=(hi bn ta)
words=(5 4 4)
turned=()
for page in 0 1 2; do
  before=$(reported_marks | wc -l)
  turned+=("$(now_ms)")
  xdotool key Right
  wait_for_log 'speechd:     INDEX MARK: ' $((before + words[page]))
  # The page's spoken rows are written as the marks come back.
  for _ in $(seq 300); do
    [ "$(grep -c ',spoken$' "$record" || true)" -ge $((before + words[page])) ] && break
    sleep 0.05
  done
done

# Each page's text went as SSML with its marks, after its language was set.
mapfile -t queued < <(spoken_texts)
[ "${#queued[@]}" -eq 4 ] || { keep_speech_log read-along; fail "the daemon was given ${#queued[@]} texts, not 4"; }
for page in 0 1 2; do
  ssml=${queued[$((page + 1))]}
  [[ $ssml == '<speak><mark name="0"/>'*'<mark name="'$((words[page] - 1))'"/>'*'</speak>' ]] ||
    fail "page $((page + 1)) was not sent with its marks: $ssml"
done
mapfile -t set_languages < <(grep -a -o 'SET SELF LANGUAGE [a-z-]*' "$speech_log" | awk '{print $4}')
[ "${set_languages[*]}" = "en ${languages[*]}" ] ||
  { keep_speech_log read-along; fail "the languages set were '${set_languages[*]}', not 'en ${languages[*]}'"; }

# The record's spoken rows follow the reported marks one for one, each close to its mark.
mapfile -t marks < <(reported_marks)
mapfile -t spoken < <(grep ',spoken$' "$record")
[ "${#spoken[@]}" -eq "${#marks[@]}" ] || fail "${#spoken[@]} spoken rows for ${#marks[@]} marks"
worst=0
total=0
for i in "${!marks[@]}"; do
  mark=${marks[$i]##*INDEX MARK: }
  IFS=, read -r _ _ _ page word _ <<<"${spoken[$i]}"
  [ "$word" = "$mark" ] || fail "spoken row $((i + 1)) is word $word, the daemon's mark $mark"
  delay=$(($(row_ms "${spoken[$i]}") - $(log_ms "${marks[$i]}")))
  # The log's second and its microseconds come from two readings of the clock: a mark logged
  # at the turn of a second may stand a whole second early.
  [ "$delay" -gt 900 ] && delay=$((delay - 1000))
  [ "$delay" -ge -50 ] && [ "$delay" -le 500 ] || fail "spoken row $((i + 1)) came $delay ms after its mark"
  [ "$delay" -gt "$worst" ] && worst=$delay
  total=$((total + delay))
done
# The three pages follow in order: 1, 2, 3.
pages=$(printf '%s\n' "${spoken[@]}" | cut -d, -f4 | uniq | tr '\n' ' ')
[ "$pages" = "1 2 3 " ] || fail "spoken rows of pages '$pages'"
# The voice's moves are spoken words, not the reader's highlight moves.
"$tool" log --pages --csv | tr -d "\r" >"$work/pages.csv"
for expected in ',1,[0-9.]+,1,0,,5,0,0,$' ',2,[0-9.]+,1,0,,4,0,0,$' ',3,[0-9.]+,1,0,,4,0,0,$'; do
  grep -Eq "$expected" "$work/pages.csv" || fail "log --pages has no row '$expected':$(cat "$work/pages.csv")"
done
echo "read along: start to title sent $((title_sent - started)) ms, window seen to title sent" \
  "$((title_sent - shown)) ms, to its first word $((title_said - shown)) ms; mark to record row:" \
  "worst $worst ms, mean $((total / ${#marks[@]})) ms over ${#marks[@]} marks"
