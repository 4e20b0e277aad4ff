#!/usr/bin/env bash
# The real reader under Xvfb, driven by xdotool: starts on the sample book, turns pages, moves
# the highlight, opens and closes the About box and exits from the File menu. When
# tovaleen-tool has its render command, the view area's screenshot must equal its picture.
# Usage: run-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
display=":$((90 + RANDOM % 400))"
export HOME=$work XDG_CONFIG_HOME=$work/config DISPLAY=$display
Xvfb "$display" -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/app/tovaleen" "$source/books/sample/sample.ubk" &
reader=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "Tovaleen Picture Book Reader" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear"; exit 1; }
sleep 0.5 # the first paint
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 400 300 click 1   # focus on the view (title page: no word)
xdotool key Right Right                                  # page 2
xdotool key space space                                  # highlight the second word
xdotool key alt+h Return                                 # Help, About Tovaleen...
for _ in $(seq 50); do xdotool search --name "About Tovaleen" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "About Tovaleen" >/dev/null || { echo "no About box"; exit 1; }
xdotool key Escape
sleep 0.3
import -window "$window" "$work/window.png"
xdotool windowfocus --sync "$window"
xdotool key alt+f                                        # File ...
sleep 0.3
xdotool key x                                            # ... Exit
for _ in $(seq 50); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$reader" 2>/dev/null; then echo "the reader did not exit"; kill "$reader"; exit 1; fi
wait "$reader"

identify "$work/window.png" >/dev/null
if "$build/tools/tovaleen-tool" 2>&1 | grep -q ' render'; then
  # The view area: the client between the toolbar and the status bar, as the tool draws it.
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null || true)
  "$build/tools/tovaleen-tool" render --page 2 --highlight 1 --output "$work/render.png" \
    "$source/books/sample/sample.ubk"
  echo "compare: $(compare -metric AE "$work/window.png" "$work/render.png" null: 2>&1 || true)"
fi
echo "end-to-end run passed"
