#!/usr/bin/env bash
# Switch access in the real reader under Xvfb and openbox, with keys sent through xdotool as a
# switch interface sends them: two switches (Space moves the scan, Return chooses) read a
# three-page book forward and back; two presses 60 ms apart count once; one switch (Space only)
# with a scan time of 1000 ms reads on and back; on the bookshelf the switches open the second
# book. Where the scan mark stands is read from screenshots (its colour), the pages shown from
# the reading record. The screenshots stay in SHOTS (default BUILD_DIR/tests/e2e/switch).
# Usage: switch-e2e.sh BUILD_DIR SOURCE_DIR [SHOTS]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
shots=${3:-$build/tests/e2e/switch}
tool=$build/tools/tovaleen-tool
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
pids=()
. "$source/tests/e2e/speech-common.sh"
end_switch_run() {
  [ -n "${reader:-}" ] && kill "$reader" 2>/dev/null
  [ "${#pids[@]}" -gt 0 ] && kill "${pids[@]}" 2>/dev/null
  rm -rf "$work"
}
trap end_switch_run EXIT
start_display_with_wm
# Read is offered only with a speech engine.
start_speech_daemon
mkdir -p "$shots"

# Two books of three pages on the shelf's only folder, each in its folder with its pictures.
books=$work/class
for name in first second; do
  mkdir -p "$books/$name"
  cp "$source"/books/sample/{kite.jpg,sun.png,boat.gif} "$books/$name/"
  (cd "$books/$name" && "$tool" make "$name.ubk" --title "$name" kite.jpg sun.png boat.gif >/dev/null)
done
book=$books/first/first.ubk
record=$books/first/dededu-events.csv
"$tool" record on
"$tool" shelf add "$books"

# The mark's colour, as the reader draws it.
mark_colour='rgb(214,0,120)'
reader=""

start_reader() {
  (cd "$books/first" && exec "$build/app/tovaleen" "$@") &
  reader=$!
  window=$(wait_window "Tovaleen Picture Book Reader")
  wait_active "$window"
}
stop_reader() {
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  reader=""
}

# The client area as X Y W H on the screen.
client_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# mark_in FILE: where the mark stands on the screenshot FILE: next, prev, read or none. Near the
# window's bottom (above the status bar) it is round a button, on the side of the button; above,
# round the caption.
mark_in() {
  local box x y w h
  box=$(convert "$1" -fill white +opaque "$mark_colour" -bordercolor white -border 1 \
    -format '%@' info: 2>/dev/null || true)
  read -r x y w h < <(client_geometry)
  echo "$box" | awk -F'[x+]' -v cx="$x" -v cy="$y" -v cw="$w" -v ch="$h" '
    $1 <= 0 || $1 >= cw + 2 { print "none"; exit }
    { mx = $3 - 1 + $1 / 2; my = $4 - 1 + $2 / 2
      if (my > cy + ch - 90) print (mx > cx + cw / 2 ? "next" : "prev"); else print "read" }'
}

# wait_mark WHERE [SHOT]: the screen shows the mark there; SHOT keeps that screenshot.
wait_mark() {
  local file=$work/shot.png
  for _ in $(seq 100); do
    import -window root "$file"
    if [ "$(mark_in "$file")" = "$1" ]; then
      if [ -n "${2:-}" ]; then cp "$file" "$shots/$2.png"; fi
      return 0
    fi
    sleep 0.05
  done
  fail "the mark is not on $1 but on $(mark_in "$file"); see $file"
}

# The page of the record's last page row (0 for the title page).
last_page() {
  awk -F, '$NF == "page" { page = $4 } END { print page }' "$record" 2>/dev/null
}
wait_page() {
  for _ in $(seq 100); do
    [ "$(last_page)" = "$1" ] && return
    sleep 0.05
  done
  fail "page $1 did not show (the record's last page is $(last_page))"
}

# A switch press, then past the time in which another would be taken as its bounce.
press() {
  xdotool key "$1"
  sleep 0.35
}

# --- two switches: Space moves, Return chooses ---------------------------------------------
"$tool" switch two --scan-time 1500 --keys Space Return --ignore-repeats 300
start_reader "$book"
wait_page 0
wait_mark next title-next
press Return
wait_page 1
wait_mark next
press Return
wait_page 2
press Return
wait_page 3
wait_mark next page3-next
press space
wait_mark prev page3-prev
press space
wait_mark read page3-read
press space
wait_mark next
press space
press Return
wait_page 2
wait_mark next
press space
press Return
wait_page 1
echo "two switches: pages 1, 2, 3 and back to 1; the mark on Next, Prev and Read"

# --- two presses 60 ms apart count once ----------------------------------------------------
xdotool key --delay 60 space space
sleep 0.5
wait_mark prev
press Return
wait_page 1
wait_mark next
echo "two presses 60 ms apart moved the scan once"
stop_reader

# --- one switch, Space only, Scan Time 1000 ------------------------------------------------
"$tool" switch one --scan-time 1000
start_reader "$book"
wait_page 0
# On the title page the choices are Next and Read.
wait_mark next
started=$(date +%s%N)
wait_mark read
moved=$((($(date +%s%N) - started) / 1000000))
[ "$moved" -ge 700 ] && [ "$moved" -le 2500 ] || fail "the scan moved after $moved ms, not about 1000"
wait_mark next
press space
wait_page 1
# After a choice the scan waits on Next, then goes on: Prev, Read, Next.
wait_mark next
wait_mark prev
wait_mark read
wait_mark next
press space
wait_page 2
wait_mark prev
press space
wait_page 1
echo "one switch: pages 1, 2 and back to 1 with Space alone, the scan moving every second"
stop_reader

# --- the bookshelf: the switches open the second book ---------------------------------------
"$tool" switch two
# Without a book named, the shelf opens at start-up over the reader's window.
(cd "$books/first" && exec "$build/app/tovaleen") &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
shelf=$(wait_window "^Bookshelf$")
wait_active "$shelf"
press space
sleep 0.3
import -window root "$shots/shelf-second.png"
convert "$shots/shelf-second.png" -fill white +opaque "$mark_colour" -format '%@' info: |
  grep -q '^[1-9]' || fail "no scan mark on the shelf; see $shots/shelf-second.png"
press Return
wait_gone "^Bookshelf$"
record=$books/second/dededu-events.csv
wait_page 0
grep -q "second.ubk.*,open$" "$record" || fail "the second book did not open"
echo "the bookshelf: the second book opened by Space and Return"
echo "end-to-end run with switch access passed; screenshots in $shots"
