#!/usr/bin/env bash
# The real reader under Xvfb and openbox opens an EPUB picture book as a person does: File,
# Open's real dialog, the EPUB's name typed in; the reader imports it beside the EPUB, shows
# its title page, and on Right its first page with the picture. Then the reader is started
# again with the EPUB on its command line, and opens it from the import already made.
# Screenshots of both pages are kept in BUILD_DIR/tests/e2e/epub for a look.
# Usage: epub-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
. "$source/tests/e2e/display.sh"
start_run_display

fail() { echo "$*"; exit 1; }
. "$source/tests/e2e/windows.sh"

shots=$build/tests/e2e/epub
rm -rf "$shots"
mkdir -p "$shots"

# A two-page EPUB 3 with the sample book's kite on its first page.
shelf=$work/shelf
mkdir -p "$shelf"
epub="$shelf/Red Kite.epub"
python3 - "$epub" "$source/books/sample/kite.jpg" <<'PYTHON'
import sys, zipfile
out, kite = sys.argv[1], open(sys.argv[2], 'rb').read()
def page(body):
    return ('<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
            '<head><title>p</title></head><body>' + body + '</body></html>')
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip')
    z.writestr('META-INF/container.xml',
               '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:'
               'opendocument:xmlns:container"><rootfiles><rootfile full-path="OPS/book.opf" '
               'media-type="application/oebps-package+xml"/></rootfiles></container>')
    z.writestr('OPS/book.opf',
               '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
               '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>The Red Kite'
               '</dc:title><dc:creator>Room Four</dc:creator></metadata><manifest>'
               '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml"/>'
               '<item id="p2" href="p2.xhtml" media-type="application/xhtml+xml"/>'
               '<item id="k" href="pictures/kite.jpg" media-type="image/jpeg"/></manifest>'
               '<spine><itemref idref="p1"/><itemref idref="p2"/></spine></package>')
    z.writestr('OPS/p1.xhtml', page('<img src="pictures/kite.jpg" alt=""/><p>The red kite</p>'))
    z.writestr('OPS/p2.xhtml', page('<p>The end</p>'))
    z.writestr('OPS/pictures/kite.jpg', kite)
PYTHON
imported="$shelf/Red Kite"
log=$imported/dededu.log

# wait_line FILE TEXT: until the file holds a line with the text.
wait_line() {
  for _ in $(seq 300); do
    grep -qF "$2" "$1" 2>/dev/null && return
    sleep 0.05
  done
  fail "$1 never held '$2'"
}

# coloured SHOT: how many of the screenshot's pixels are strongly coloured (the kite's sky).
coloured() {
  convert "$1" -colorspace HSL -channel G -separate +channel -threshold 40% \
    -format '%[fx:round(mean*w*h)]' info:
}

# shot NAME: a screenshot of the main window once it has painted and settled.
shot() { wait_painted "$window" "$shots/$1.png"; }

cd "$work"
"$build/app/tovaleen" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window"
shot before
xdotool key ctrl+o
dialog=$(wait_window "^Open$")
wait_active "$dialog"
wait_painted "$dialog" "$shots/open-dialog.png" # set up, the file name box holding the focus
xdotool type --delay 10 "$epub"
xdotool key Return
wait_gone "^Open$"
wait_line "$log" "File: $epub opened at"
[ -f "$imported/Red Kite.ubk" ] || fail "no book was imported beside the EPUB"
[ -f "$imported/kite.jpg" ] || fail "the kite's picture was not imported"
"$build/tools/tovaleen-tool" check "$imported/Red Kite.ubk" >/dev/null ||
  fail "tovaleen-tool check does not load the imported book"
wait_active "$window"
shot title
title_coloured=$(coloured "$shots/title.png")
xdotool key Right
for _ in $(seq 50); do
  shot page1
  page_coloured=$(coloured "$shots/page1.png")
  (( page_coloured > title_coloured + 2000 )) && break
  sleep 0.1
done
(( page_coloured > title_coloured + 2000 )) ||
  fail "page 1 shows no picture ($page_coloured coloured pixels, the title page $title_coloured)"
echo "title page: $title_coloured coloured pixels; page 1: $page_coloured, the kite's"

# Closing: the feedback box for the book, then the program ends.
xdotool key alt+f
wait_menu "$reader"
xdotool key x
feedback=$(wait_window "User Feedback")
wait_active "$feedback"
xdotool key Escape
wait_exited "$reader" "the reader did not exit"
reader=""

# Named on the command line, the EPUB opens from the import already made.
stamp=$(stat -c %Y.%N "$imported/Red Kite.ubk")
"$build/app/tovaleen" "$epub" &
reader=$!
window=$(wait_window "Tovaleen Picture Book Reader")
[ "$(grep -cF "File: $epub opened at" "$log")" -ge 1 ] || fail "no book-opened line"
for _ in $(seq 300); do
  [ "$(grep -cF "File: $epub opened at" "$log")" -ge 2 ] && break
  sleep 0.05
done
[ "$(grep -cF "File: $epub opened at" "$log")" -ge 2 ] ||
  fail "the EPUB named on the command line was not opened"
[ "$(stat -c %Y.%N "$imported/Red Kite.ubk")" = "$stamp" ] || fail "the EPUB was imported again"
wait_active "$window"
shot command-line
kill "$reader"
wait "$reader" 2>/dev/null || true
reader=""
echo "the EPUB opened through File, Open and from the command line"
