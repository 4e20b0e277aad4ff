# Shared by the end-to-end runs that play or record sound: a PulseAudio server of the run's own
# whose null sink "room" is both the room's speaker and, through its monitor, its microphone.
# Source it after speech-common.sh (it adds to pids and uses fail), with `work` set; `record`
# names the reading record that wait_rows reads.

now_ms() { date +%s%3N; }
# A record row's time in milliseconds since the epoch.
row_ms() { date -d "${1%%,*}" +%s%3N; }
# wait_rows PATTERN COUNT [SECONDS]: until the record holds COUNT rows matching PATTERN.
wait_rows() {
  for _ in $(seq $((${3:-20} * 20))); do
    [ "$(grep -c -- "$1" "$record" 2>/dev/null || true)" -ge "$2" ] && return
    sleep 0.05
  done
  fail "the record did not reach $2 rows of '$1':$(printf '\n'; cat "$record")"
}

# The room: a server of its own, its socket under the run's folder; sets PULSE_SERVER, which
# every client of the server follows.
start_sound_server() {
  mkdir -p "$work/pulse"
  cat >"$work/pulse/room.pa" <<PA
load-module module-native-protocol-unix socket=$work/pulse/native
load-module module-null-sink sink_name=room
set-default-sink room
set-default-source room.monitor
PA
  pulseaudio -n -F "$work/pulse/room.pa" --exit-idle-time=-1 --daemonize=no \
    --use-pid-file=no >"$work/pulse/log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$work/pulse/native" ] && break; sleep 0.1; done
  [ -S "$work/pulse/native" ] || { cat "$work/pulse/log"; fail "pulseaudio did not start"; }
  export PULSE_SERVER=unix:$work/pulse/native
}

# A fresh null sink passes nothing to its monitor for its first second or two of playing: a
# second of silence played first wakes it, so that the words are timed, not the room.
wake_room() {
  python3 -c 'import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(16000)
w.writeframes(bytes(32000)); w.close()' "$work/quiet.wav"
  paplay -d room "$work/quiet.wav"
}

# A null sink renders in blocks as long as its streams allow, up to two seconds, so a stream
# that joins an idle room waits for the block under way before it is heard, while its clock
# runs on. A sound card starts a new stream at once; silence played into the room at a short
# latency all along makes the room do so too.
keep_room_running() {
  pacat --playback -d room --latency-msec=10 </dev/zero 2>"$work/pulse/keeper.err" &
  pids+=($!)
  for _ in $(seq 100); do
    pactl list short sinks 2>/dev/null | grep -q '^[0-9]*	room	.*RUNNING' && return
    sleep 0.05
  done
  fail "the room did not start playing"
}
