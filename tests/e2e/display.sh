# A private X display with a window manager, for the end-to-end runs and the benchmarks that
# drive the real reader. Xvfb picks a free display number itself (-displayfd) and writes it
# once it accepts clients, so runs started at once never share a server.

# start_display [WIDTHxHEIGHT]: starts Xvfb (1024x768 unless given) and openbox on it; sets
# and exports DISPLAY, and display_pids to the two processes, which stop_display ends.
start_display() {
  local size=${1:-1024x768} dir
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" 3>"$dir/number" >"$dir/xvfb.log" 2>&1 &
  display_pids=($!)
  for _ in $(seq 300); do
    grep -q '^[0-9]' "$dir/number" 2>/dev/null && break
    kill -0 "${display_pids[0]}" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q '^[0-9]' "$dir/number" 2>/dev/null; then
    echo "Xvfb did not start:"
    cat "$dir/xvfb.log"
    rm -rf "$dir"
    exit 1
  fi
  export DISPLAY=":$(head -1 "$dir/number")"
  rm -rf "$dir"
  openbox >/dev/null 2>&1 &
  display_pids+=($!)
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.05
  done
  echo "openbox did not start"
  exit 1
}

# stop_display: ends what start_display started; harmless when it started nothing.
stop_display() {
  [ "${#display_pids[@]}" -gt 0 ] 2>/dev/null && kill "${display_pids[@]}" 2>/dev/null
  display_pids=()
  return 0
}

# start_run_display [WIDTHxHEIGHT]: start_display for a run that starts the reader (its process
# id in `reader`) and works in the scratch folder `work`: at exit the reader, the display and
# the folder go.
reader=""
end_run() {
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  stop_display
  rm -rf "$work"
}
start_run_display() {
  trap end_run EXIT
  start_display "$@"
}
