# Shared by the end-to-end runs that listen to what is spoken: a private display with a window
# manager, and a private speech daemon whose log tells each text it was given.
# Source it after setting `work` (a scratch folder, removed at exit by the caller) and `source`.

# libspeechd reads the daemon's long list of voices with strstr, which AddressSanitizer's
# checking wrapper makes quadratic: a sanitizer build would take minutes to connect.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strstr=0"

. "$source/tests/e2e/display.sh"

# Starts the private display (display.sh) and adds its processes to pids.
start_display_with_wm() {
  start_display
  pids+=("${display_pids[@]}")
}

# Starts speech-dispatcher with a configuration of its own in $work/speech: its own socket,
# log level 5, the espeak-ng module, sound to ALSA's null device, so no sound card is needed
# (with a missing device the module hangs and the daemon with it). Sets SPEECHD_ADDRESS, which
# every client of the daemon follows. start_speech_daemon MODULE BINARY CONF: another module,
# its configuration CONF already in $work/speech/config/modules.
start_speech_daemon() {
  local dir=$work/speech module=${1:-espeak-ng} binary=${2:-sd_espeak-ng} conf=${3:-espeak-ng.conf}
  mkdir -p "$dir/config/modules" "$dir/log"
  cat >"$dir/config/speechd.conf" <<CONF
LogLevel 5
LogDir "$dir/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "$module" "$binary" "$conf"
DefaultModule $module
DefaultLanguage "en"
CONF
  [ $# -gt 0 ] || cp /etc/speech-dispatcher/modules/espeak-ng.conf "$dir/config/modules/"
  speech_log=$dir/log/speech-dispatcher.log
  export SPEECHD_ADDRESS="unix_socket:$dir/socket"
  speech-dispatcher --run-single --timeout 0 --config-dir "$dir/config" \
    --communication-method unix_socket --socket-path "$dir/socket" \
    --log-level 5 --log-dir "$dir/log" >"$dir/daemon.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do [ -S "$dir/socket" ] && break; sleep 0.1; done
  [ -S "$dir/socket" ] || { echo "speech-dispatcher did not start"; cat "$dir/daemon.out"; exit 1; }
}

# Starts the accessibility bus and Orca, which speaks through the private daemon, and waits for
# Orca's greeting, after which it listens. Run on a session bus of the run's own.
start_screen_reader() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.out" 2>&1 &
  pids+=($!)
  orca --replace >"$work/orca.out" 2>&1 &
  pids+=($!)
  wait_for_spoken 1
}

# The texts the daemon was given, one a line, in order.
spoken_texts() {
  sed -n 's/.*Queueing message |\(.*\)| with priority.*/\1/p' "$speech_log"
}

# wait_for_spoken COUNT: waits until the daemon was given at least COUNT texts.
wait_for_spoken() {
  for _ in $(seq 300); do
    [ "$(spoken_texts | wc -l)" -ge "$1" ] && return
    sleep 0.1
  done
}

fail() { echo "$*"; exit 1; }
. "$source/tests/e2e/windows.sh"

# Waits for the reader's main window; sets `window`.
wait_for_reader_window() { window=$(wait_window "Tovaleen Picture Book Reader"); }

# Waits until the window manager has made the reader's window the active one, as it does for
# a new window: nobody clicks it, and keys go to the page.
wait_reader_active() { wait_active "$window"; }

# Ends what start_display and start_speech_daemon started; the daemon, run single, may
# ignore a polite request.
stop_started() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    local alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# keep_speech_log NAME: keeps the daemon's log in the build tree after a failure, for a look.
keep_speech_log() {
  mkdir -p "$build/tests/e2e"
  cp "$speech_log" "$build/tests/e2e/$1-speech-dispatcher.log"
  echo "the daemon's log is in $build/tests/e2e/$1-speech-dispatcher.log"
}
