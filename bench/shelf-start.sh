#!/usr/bin/env bash
# The bookshelf's start as a child meets it: the reader started with a class's books on the
# shelf (a folder stored with tovaleen-tool shelf add), so that the shelf opens at once, to the paint that shows its last cover, with every
# cover already in the cover cache (bench/StartupProbeShelf.cpp); beside it the floor, a bare Qt
# window of the reader's size to its first paint (bench/StartupProbeBare.cpp), both whole
# processes under Xvfb and openbox, in turns. Prints ours, the floor and their ratio (the goal:
# within 1.5 x the bare window); then the same for a bare window that draws one line of text, the
# share of the floor's gap that any window showing text pays.
#
# Usage: shelf-start.sh BUILD_DIR [BOOKS]    (RUNS=N sets the number of turns)
set -euo pipefail
build=$(cd "$1" && pwd)
books=${2:-40}
timer=$build/bench/bench_side_by_side
[ -x "$timer" ] || { echo "no $timer: build with TOVALEEN_BENCH"; exit 1; }

work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$work/class" "$XDG_CONFIG_HOME"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# --- the shelf: a book a folder, each with a photo of its own for its cover -----------------
. "$(dirname "$0")/photos.sh"
make_photo_book "$work/class" "$books" 1600 1200 jpg -quality 90
for n in $(seq "$books"); do
  mkdir "$work/class/book$n"
  mv "$work/class/photo$n.jpg" "$work/class/book$n/"
  printf '#TITLE Book %d\n#AUTHOR Room Four\n#REVDATE 18/12/2026\n#PAGES 1\n#PAGE 1\n#IMAGE photo%d.jpg\n#CAPTION a:photo\n' \
    "$n" "$n" >"$work/class/book$n/book$n.ubk"
done
rm "$work/class/photos.ubk"
"$build/tools/tovaleen-tool" shelf add "$work/class"

. "$(dirname "$0")/../tests/e2e/display.sh"
start_display
pids+=("${display_pids[@]}")
export QT_QPA_PLATFORM=xcb TOVALEEN_PROBE_COVERS=$books
cd "$work"
# The first run fills the cover cache; the timer's own first turn is untimed as well.
"$build/bench/startup_probe_shelf" >"$work/probe.log" 2>&1 || { echo "the shelf probe failed:"; cat "$work/probe.log"; exit 1; }
echo "the shelf of $books books, covers cached ($(ls "$XDG_CACHE_HOME/tovaleen/covers" | wc -l)), beside a bare window"
"$timer" --runs "${RUNS:-30}" -- "$build/bench/startup_probe_shelf" -- "$build/bench/startup_probe_bare"
# What a window pays for showing any text at all (the font set-up), for reading the figure above.
echo
echo "a bare window that draws one line of text, beside a bare window"
"$timer" --runs "${RUNS:-30}" -- "$build/bench/startup_probe_bare" --text -- "$build/bench/startup_probe_bare"
