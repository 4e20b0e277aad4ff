#!/usr/bin/env bash
# Opening an EPUB of big photos, side by side with what it costs without the EPUB:
#  - import: `tovaleen-tool import` of the EPUB beside `unzip` of the same archive;
#  - first page: the real reader, from the start of its process to the title page's `page` row
#    in the reading record, on the EPUB not yet imported beside the book it becomes.
# Each figure is the median of RUNS runs, in milliseconds. The EPUB holds PAGES different
# WIDTH x HEIGHT JPEG photos, one page each, made with ImageMagick (bench/photos.sh).
#
# Usage: epub-open.sh BUILD_DIR [RUNS [PAGES [WIDTH HEIGHT]]]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
pages=${3:-40}
width=${4:-4000}
height=${5:-3000}
tool=$build/tools/tovaleen-tool

work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
conf="$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"
mkdir -p "$work/photos" "$(dirname "$conf")"
printf '[Settings]\nRecord=1\nAsk%%20for%%20Feedback=0\nBookshelf%%20at%%20Start=0\n' >"$conf"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# --- the EPUB --------------------------------------------------------------------------------
. "$(dirname "$0")/photos.sh"
make_photo_book "$work/photos" "$pages" "$width" "$height" jpg -quality 90
python3 - "$work/photos" "$pages" "$work/photos.epub" <<'PY'
import sys, zipfile
folder, pages, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
items = "".join(f'<item id="p{n}" href="p{n}.xhtml" media-type="application/xhtml+xml"/>'
                f'<item id="i{n}" href="photo{n}.jpg" media-type="image/jpeg"/>'
                for n in range(1, pages + 1))
spine = "".join(f'<itemref idref="p{n}"/>' for n in range(1, pages + 1))
with zipfile.ZipFile(out, "w") as epub:
    epub.writestr("mimetype", "application/epub+zip", zipfile.ZIP_STORED)
    epub.writestr("META-INF/container.xml",
        '<?xml version="1.0"?><container version="1.0" '
        'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile '
        'full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>'
        '</rootfiles></container>', zipfile.ZIP_DEFLATED)
    epub.writestr("OEBPS/content.opf",
        '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" '
        'unique-identifier="uid"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
        '<dc:identifier id="uid">photos</dc:identifier><dc:title>Our Photos</dc:title>'
        '<dc:language>en</dc:language></metadata><manifest>' + items +
        '</manifest><spine>' + spine + '</spine></package>', zipfile.ZIP_DEFLATED)
    for n in range(1, pages + 1):
        epub.writestr(f"OEBPS/p{n}.xhtml",
            '<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>'
            f'{n}</title></head><body><p><img src="photo{n}.jpg" alt=""/></p><p>Photo {n} '
            'of the class trip.</p></body></html>', zipfile.ZIP_DEFLATED)
        epub.write(f"{folder}/photo{n}.jpg", f"OEBPS/photo{n}.jpg", zipfile.ZIP_DEFLATED)
PY

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# --- import beside unzip ---------------------------------------------------------------------
unzips=() imports=()
for _ in $(seq "$runs"); do
  rm -rf "$work/unzipped" "$work/photos"/photos
  start=$(now_ms)
  unzip -q -o "$work/photos.epub" -d "$work/unzipped"
  unzips+=($(($(now_ms) - start)))
  rm -rf "$work/imported"
  start=$(now_ms)
  "$tool" import "$work/photos.epub" -o "$work/imported/photos.ubk" >/dev/null
  imports+=($(($(now_ms) - start)))
done
unzip_ms=$(printf '%s\n' "${unzips[@]}" | median)
import_ms=$(printf '%s\n' "${imports[@]}" | median)

# --- first page: the EPUB beside its book ----------------------------------------------------
. "$(dirname "$0")/../tests/e2e/display.sh"
start_display
pids+=("${display_pids[@]}")

# first_page FILE RECORD: the milliseconds from the reader's start on FILE to the title page's
# `page` row in RECORD.
first_page() {
  local start reader elapsed=""
  rm -f "$2"
  start=$(now_ms)
  (cd "$work" && exec "$build/app/tovaleen" "$1" >/dev/null 2>&1) &
  reader=$!
  for _ in $(seq 20000); do
    if grep -q ',0,,[^,]*,page$' "$2" 2>/dev/null; then
      elapsed=$(($(now_ms) - start))
      break
    fi
    sleep 0.002
  done
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  [ -n "$elapsed" ] || { echo "no title page was recorded for $1" >&2; exit 1; }
  echo "$elapsed"
}

epubs=() books=()
for _ in $(seq "$runs"); do
  rm -rf "$work/open" && mkdir -p "$work/open" && cp "$work/photos.epub" "$work/open/"
  epubs+=($(first_page "$work/open/photos.epub" "$work/open/photos/dededu-events.csv"))
  books+=($(first_page "$work/open/photos/photos.ubk" "$work/open/photos/dededu-events.csv"))
done
epub_ms=$(printf '%s\n' "${epubs[@]}" | median)
book_ms=$(printf '%s\n' "${books[@]}" | median)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
size=$(du -m "$work/photos.epub" | cut -f1)
echo "EPUB of $pages ${width}x${height} JPEG photos, $size MB; median of $runs runs"
printf '%-36s %6d ms\n' "unzip" "$unzip_ms" "tovaleen-tool import" "$import_ms"
echo "  import / unzip: $(ratio "$import_ms" "$unzip_ms")"
printf '%-36s %6d ms\n' "title page of the imported book" "$book_ms" \
  "title page of the EPUB, not imported" "$epub_ms"
echo "  EPUB / book: $(ratio "$epub_ms" "$book_ms")"
