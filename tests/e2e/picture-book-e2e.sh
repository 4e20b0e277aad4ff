#!/usr/bin/env bash
# A picture book as the open libraries publish it (one document holding the whole story: a
# title heading, then each picture followed by its paragraphs) opened from the bookshelf in the
# real reader under Xvfb and openbox: page 3 shows page 3's picture with page 3's text, whole on
# its screen. Screenshots of pages 1 to 3 are kept in BUILD_DIR/tests/e2e/picture-book.
# Usage: picture-book-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
conf="$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"
mkdir -p "$(dirname "$conf")" "$HOME/Books"
printf '[Settings]\nRecord=1\n' >"$conf"
. "$source/tests/e2e/display.sh"
start_run_display

fail() { echo "$*"; exit 1; }
. "$source/tests/e2e/windows.sh"

shots=$build/tests/e2e/picture-book
rm -rf "$shots"
mkdir -p "$shots"

# Three pictures of one colour each: red, green, blue, 600 x 300.
for colour in red lime blue; do
  convert -size 600x300 "xc:$colour" "$work/$colour.png"
done
epub="$HOME/Books/Colours.epub"
python3 - "$epub" "$work" <<'PYTHON'
import sys, zipfile
out, folder = sys.argv[1], sys.argv[2]
story = ('<h1>Colours</h1>'
         '<p><img src="red.png" alt=""/></p><p>The fox is red.</p>'
         '<p><img src="lime.png" alt=""/></p><p>The grass is green.</p><p>It grows.</p>'
         '<p><img src="blue.png" alt=""/></p><p>The sea is blue and deep.</p>'
         '<p>Fish swim in it.</p>')
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip')
    z.writestr('META-INF/container.xml',
               '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:'
               'opendocument:xmlns:container"><rootfiles><rootfile full-path="OPS/book.opf" '
               'media-type="application/oebps-package+xml"/></rootfiles></container>')
    z.writestr('OPS/book.opf',
               '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="2.0">'
               '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Colours'
               '</dc:title></metadata><manifest>'
               '<item id="s" href="story.xhtml" media-type="application/xhtml+xml"/>'
               + ''.join('<item id="%s" href="%s.png" media-type="image/png"/>' % (c, c)
                         for c in ('red', 'lime', 'blue')) +
               '</manifest><spine><itemref idref="s"/></spine></package>')
    z.writestr('OPS/story.xhtml',
               '<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
               '<head><title>Colours</title></head><body>' + story + '</body></html>')
    for c in ('red', 'lime', 'blue'):
        z.write(folder + '/' + c + '.png', 'OPS/' + c + '.png')
PYTHON
record="$HOME/Books/Colours/dededu-events.csv"

# wait_row TEXT: until the reading record holds a row ending in TEXT.
wait_row() {
  for _ in $(seq 300); do
    grep -q -- "$1\$" "$record" 2>/dev/null && return
    sleep 0.05
  done
  fail "the record never held a row ending in '$1'"
}

# share SHOT COLOUR: how many of the screenshot's pixels are of that colour.
share() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

cd "$work"
"$build/app/tovaleen" &
reader=$!
shelf=$(wait_window "^Bookshelf$")
wait_active "$shelf"
xdotool key Return
window=$(wait_window "Tovaleen Picture Book Reader")
wait_row ",0,,Colours,page"
wait_active "$window"
before=""
for page in 1 2 3; do
  xdotool key Right
  wait_row ",$page,,[^,]*,page"
  wait_painted "$window" "$shots/page$page.png" "$before"
  before=$(identify -format '%#' "$shots/page$page.png")
done
grep -q ',3,,The sea is blue and deep. Fish swim in it.,page$' "$record" ||
  fail "page 3 does not hold page 3's text: $(tail -1 "$record")"
blue=$(share "$shots/page3.png" blue)
red=$(share "$shots/page3.png" red)
(( blue > 20000 && red == 0 )) || fail "page 3 shows $blue blue and $red red pixels"
echo "page 3: its picture ($blue blue pixels) with its text"
