# Waiting on the windows of a display, for the end-to-end runs. Source it after defining
# fail MESSAGE, which reports and ends the run.

# wait_window NAME-REGEX: prints the id of the visible window of that name once it is there.
wait_window() {
  local id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window named '$1' appeared"
}

# wait_gone NAME-REGEX: no visible window of that name is left.
wait_gone() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window named '$1' did not close"
}

# wait_active ID: the window manager has made that window the active one, so keys go to it.
wait_active() {
  for _ in $(seq 300); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && return
    sleep 0.1
  done
  fail "window $1 is not active"
}

# wait_menu PID: that program shows a drop-down menu (after alt+f, say), so its next key
# chooses an item. Qt types a menu's window only the first time it shows; what marks it every
# time is that the window manager does not manage it (override-redirect).
wait_menu() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
      xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return
    done
    sleep 0.05
  done
  fail "no menu of process $1 opened"
}

# wait_painted ID SHOT [BEFORE]: the window shows the same pixels twice running, so it has
# painted and settled; SHOT holds that picture. With BEFORE (the '%#' signature of a shot taken
# before a key), it settles on other pixels than those, so the key has been handled.
wait_painted() {
  local previous="" now
  for _ in $(seq 100); do
    if import -window "$1" "$2" 2>/dev/null; then
      now=$(identify -format '%#' "$2" 2>/dev/null || true)
      [ -n "$now" ] && [ "$now" = "$previous" ] && [ "$now" != "${3:-}" ] && return
      previous=$now
    fi
    sleep 0.05
  done
  fail "window $1 did not settle${3:+ on new pixels}"
}

# wait_exited PID MESSAGE: the process has ended; MESSAGE fails the run when it has not within
# half a minute.
wait_exited() {
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "$2"
}
