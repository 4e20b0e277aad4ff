#!/usr/bin/env bash
# Printing on real CUPS queues (cups-pdf) of a print server of the run's own. From the command
# line, /pt prints on the queue named and /p on the default one, each ending by itself with
# exit status 0; a queue that refuses jobs, a printer that does not exist and a job refused as
# it is handed over (over its quota) are told on standard error with exit status 1; a stopped
# queue holds the job and nothing is said. Jobs carry the book's title, which cups-pdf names
# its files after, and each takes its queue's margins. In the window, under Xvfb with openbox,
# the first page area is the one tovaleen-tool check takes; Print Setup chooses a queue with
# margins, then one without, US Letter and landscape; the preview shows a landscape page, and
# the print dialog's job (the queue with margins chosen in it for a moment) comes out on US
# Letter, landscape, without margins. "Print all", on a queue chosen in the print dialog, prints
# the title page and every page in order; the pages typed as "2-3" print pages 2 and 3 of the
# book, each once. A job on a queue that refuses it, and one on a printer
# deleted while the print dialog was open, each show "Can't print on the printer NAME"; so
# does /pt once the print server has stopped.
# Usage: print-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "cupsd and the cups-pdf backend need root: skipped"
  exit 77
fi
work=$(mktemp -d)
chmod 755 "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "$*" >&2; exit 1; }
. "$source/tests/e2e/display.sh"
. "$source/tests/e2e/windows.sh"
. "$source/tests/e2e/cups.sh"
display_pids=()
reader_pid=""
cleanup() {
  stop_cups # first: the print server and the queues' settings must go whatever else fails
  [ -z "$reader_pid" ] || kill "$reader_pid" 2>/dev/null || true
  stop_display || true
  rm -rf "$work"
}
trap cleanup EXIT

reader=$build/app/tovaleen
shots=$build/tests/e2e/print # what the printed pages and the windows looked like, kept
rm -rf "$shots"
mkdir -p "$shots"
shelf=$work/shelf
mkdir -p "$shelf"
cp "$source"/books/sample/* "$shelf/"
rm -f "$shelf/dededu.log"
book=$shelf/sample.ubk
# cups-pdf names a job's file after its title, its punctuation and spaces made "_".
title_file=Kite__Sun__Boat_and_Home

start_cups "$work/cups"
queue=tovaleen-$$            # every queue's name is the run's own
plain=$queue-plain margins=$queue-margins refusing=$queue-refusing stopped=$queue-stopped
doomed=$queue-doomed quota=$queue-quota book_queue=$queue-book
out=$work/out
# A PPD like cups-pdf's, whose A4 and US Letter pages have margins of 36 pt left, 18 pt right,
# 72 pt top and 18 pt bottom.
sed -e 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "36 18 577 770"|' \
    -e 's|^\*ImageableArea Letter/US Letter: .*|*ImageableArea Letter/US Letter: "36 18 594 720"|' \
    /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$work/margins.ppd"
add_pdf_queue "$plain" "$out/plain"
add_pdf_queue "$margins" "$out/margins" "$work/margins.ppd"
add_pdf_queue "$refusing" "$out/refusing"
add_pdf_queue "$stopped" "$out/stopped"
add_pdf_queue "$doomed" "$out/doomed"
add_pdf_queue "$quota" "$out/quota"
cupsreject "$refusing"
# A quota of 1 kB a day: the first job is taken, the next one refused as it is handed over,
# though the queue says it takes jobs.
lpadmin -p "$quota" -o job-quota-period=86400 -o job-k-limit=1
cupsdisable "$stopped"
# This queue hands the job to cups-pdf through Cairo, which keeps the text readable in its PDF.
add_pdf_queue "$book_queue" "$out/book"
lpadmin -p "$book_queue" -o pdftops-renderer-default=pdftocairo

# printed_page QUEUE NAME [PAGES [SHOWN]]: waits for the queue's next PDF, checks it has PAGES
# pages (1 unless given) and is named after the book's title, and renders its page SHOWN (the
# first unless given) at 96 dpi into $shots/NAME.png; prints the PDF's path.
printed_page() {
  local folder=$out/$1 pdf="" pages=${3:-1} shown=${4:-1}
  for _ in $(seq 300); do
    pdf=$(ls "$folder"/*.pdf 2>/dev/null | head -1 || true)
    [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
    pdf=""
    sleep 0.1
  done
  [ -n "$pdf" ] || fail "$2: the queue $1 wrote no PDF"
  [[ $(basename "$pdf") == "$title_file"* ]] || fail "$2: the job is not titled with the book's title: $(basename "$pdf")"
  local count
  count=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  [ "$count" = "$pages" ] || fail "$2: $count pages, not $pages"
  mv "$pdf" "$work/$2.pdf"
  pdftoppm -r 96 -png -singlefile -f "$shown" "$work/$2.pdf" "$shots/$2" 2>/dev/null
  echo "$work/$2.pdf"
}

# page_size PDF: the first page's size in points, as "W x H".
page_size() { pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'; }

# title_corner NAME: the top-left corner of what is drawn on the rendered page (the title), as
# "X Y". The view is drawn from the printable area's corner as the window shows it.
title_corner() {
  convert "$shots/$1.png" -trim -format '%X %Y' info: | tr -d +
}

# near A B: the two numbers differ by at most 2 (rounding at 96 dpi).
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 2 && d >= -2) }'; }

# run_reader NAME EXPECTED-STATUS ARGS...: runs the reader on the command line, which must end
# by itself with that status; its standard error is kept in $work/NAME.err.
run_reader() {
  local name=$1 expected=$2 status=0
  shift 2
  timeout 60 "$reader" "$@" 2>"$work/$name.err" || status=$?
  [ "$status" = 124 ] && fail "$name: tovaleen $* did not end by itself"
  [ "$status" = "$expected" ] || fail "$name: tovaleen $* ended with status $status, not $expected: $(cat "$work/$name.err")"
}

cd "$shelf"
# --- From the command line, without a display ------------------------------------------------
(
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
  run_reader pt-plain 0 /pt "$book" "$plain" driver port
  [ ! -s "$work/pt-plain.err" ] || fail "pt-plain: it said: $(cat "$work/pt-plain.err")"
  LPDEST=$plain run_reader p-default 0 /p "$book"
  run_reader pt-margins 0 /pt "$book" "$margins" driver port
  run_reader pt-refusing 1 /pt "$book" "$refusing" driver port
  grep -qx "Can't print on the printer $refusing" "$work/pt-refusing.err" ||
    fail "pt-refusing: standard error says '$(cat "$work/pt-refusing.err")'"
  run_reader pt-missing 1 /pt "$book" "$queue-missing" driver port
  grep -qx "Can't print on the printer $queue-missing" "$work/pt-missing.err" ||
    fail "pt-missing: standard error says '$(cat "$work/pt-missing.err")'"
  run_reader pt-quota 0 /pt "$book" "$quota" driver port
  run_reader pt-over-quota 1 /pt "$book" "$quota" driver port
  grep -qx "Can't print on the printer $quota" "$work/pt-over-quota.err" ||
    fail "pt-over-quota: standard error says '$(cat "$work/pt-over-quota.err")'"
  run_reader pt-stopped 0 /pt "$book" "$stopped" driver port
  [ ! -s "$work/pt-stopped.err" ] || fail "pt-stopped: it said: $(cat "$work/pt-stopped.err")"
)
pdf=$(printed_page plain pt-plain)
[ "$(page_size "$pdf")" = "595 x 842" ] || fail "pt-plain: the page is $(page_size "$pdf"), not A4"
printed_page plain p-default >/dev/null
[ "$(title_corner p-default)" = "$(title_corner pt-plain)" ] || fail "/p printed another page than /pt"
printed_page margins pt-margins >/dev/null
read -r px py <<<"$(title_corner pt-plain)"
read -r mx my <<<"$(title_corner pt-margins)"
# The printable area starts 36 pt right and 72 pt down: 48 and 96 px.
near "$((mx - px))" 48 && near "$((my - py))" 96 ||
  fail "the margins' queue moved the title by $((mx - px)), $((my - py)) px, not 48, 96"
jobs=$(lpstat -o "$stopped" | wc -l)
[ "$jobs" = 1 ] || fail "the stopped queue holds $jobs jobs, not the one printed"
for folder in refusing stopped; do
  [ -z "$(ls "$out/$folder")" ] || fail "the $folder queue printed: $(ls "$out/$folder")"
done
printed_page quota pt-quota >/dev/null
[ -z "$(ls "$out/quota")" ] || fail "the job over the quota printed"
grep -c "Book opened for" dededu.log | grep -qx 8 || fail "the log's closing entries: $(cat dededu.log)"
! grep -q "No Comments" dededu.log || fail "a comment was logged for a print from the command line"
echo "command line: /pt and /p printed on the queue named and the default one (A4, one page," \
  "titled), the margins' queue moved the title by 48, 96 px; refusing and missing printers and a" \
  "job over its quota said so with status 1; the stopped queue holds its job"

# --- In the window ----------------------------------------------------------------------------
start_display
rm -f dededu.log
"$reader" "$book" &
reader_pid=$!
window=$(wait_window "Tovaleen Picture Book Reader")
wait_active "$window"
# The first window's page area, which tovaleen-tool check takes the reader's screen to be: the
# longest white run down the column 60 pixels from the left, as wide as the client.
wait_painted "$window" "$shots/first-window.png"
area=$(convert "$shots/first-window.png" -crop "1x10000+60+0" +repage txt:- | awk '
  NR > 1 { white = ($3 == "#FFFFFF" || $3 == "#FFFFFFFF"); run = white ? run + 1 : 0
           if (run > best) best = run }
  END { print best }')
width=$(identify -format '%w' "$shots/first-window.png")
[ "${width}x$area" = 798x497 ] ||
  fail "the first window's page area is ${width}x$area, not the 798x497 that check takes"

# open_print_setup: File, Print Setup; prints the dialog's id once it has the keyboard.
open_print_setup() {
  xdotool key alt+f
  wait_menu "$reader_pid"
  xdotool key r
  local id
  id=$(wait_window "^Print Setup$")
  wait_active "$id"
  echo "$id"
}

# choose_in_box ID TEXT SHOT: types TEXT into the list of dialog ID that has the keyboard,
# which picks the entry it begins; SHOT holds the dialog once it has settled. Typed again within
# the toolkit's typing interval, a list would search for both texts run together: a second
# choice in the same list is made with the arrow keys.
choose_in_box() {
  xdotool type --delay 30 "$2"
  wait_painted "$1" "$3"
}

# print_from_window NAME [PRINTER [KEY...]]: File, Print; in the print dialog the printer named
# is chosen, then the keys are pressed, then the job is printed.
print_from_window() {
  local name=$1 id
  shift
  xdotool key ctrl+p
  id=$(wait_window "^Print$")
  wait_active "$id"
  wait_painted "$id" "$shots/$name-dialog.png"
  if [ $# -gt 0 ]; then
    choose_in_box "$id" "$1" "$shots/$name-dialog.png"
    shift
  fi
  if [ $# -gt 0 ]; then
    xdotool key "$@"
    wait_painted "$id" "$shots/$name-dialog.png"
  fi
  xdotool key Return
  wait_gone "^Print$"
}

# A first job on the plain queue, chosen in Print Setup after a PDF file was: where the view's
# title stands on paper without margins.
dialog=$(open_print_setup)
# Print to File (PDF); a space would open the list
choose_in_box "$dialog" "Print" "$shots/print-setup-file.png"
xdotool key Return
wait_gone "^Print Setup$"
wait_active "$window"
dialog=$(open_print_setup)
choose_in_box "$dialog" "$plain" "$work/setup.png"
xdotool key Return
wait_gone "^Print Setup$"
wait_active "$window"
print_from_window window-plain
printed_page plain window-plain >/dev/null
read -r bx by <<<"$(title_corner window-plain)"

# print_range_from_window NAME KEY...: File, Print on the book's queue; its Options show the
# print range, where the keys (from "Print all", which has the keyboard) choose the pages.
print_range_from_window() {
  local name=$1 id before
  shift
  xdotool key ctrl+p
  id=$(wait_window "^Print$")
  wait_active "$id"
  wait_painted "$id" "$work/range.png"
  choose_in_box "$id" "$book_queue" "$work/range.png"
  before=$(identify -format '%#' "$work/range.png")
  # The mnemonic's click lands a moment after the key: the dialog settles on a new look.
  xdotool key alt+o
  wait_painted "$id" "$work/range.png" "$before"
  # From the printer's name: Properties, the file's button, the tabs, then the range's first.
  xdotool key alt+n Tab Tab Tab Tab "$@"
  wait_painted "$id" "$shots/$name-dialog.png"
  xdotool key Return
  wait_gone "^Print$"
  wait_active "$window"
}

# page_texts PDF: each page's text on a line of its own, its words single-spaced.
page_texts() {
  local page count
  count=$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')
  for page in $(seq "$count"); do
    pdftotext -f "$page" -l "$page" "$1" - | tr '\n\f' '  ' | tr -s ' ' | sed 's/^ *//; s/ *$//'
    echo
  done
}

print_range_from_window all-pages space
pdf=$(printed_page book all-pages 5 2)
expected=$'Kite, Sun, Boat and Home\nThe red kite flies high\nThe sun is warm\nA boat on the sea\nNow we are home'
[ "$(page_texts "$pdf")" = "$expected" ] ||
  fail "Print all printed, page by page: $(page_texts "$pdf" | paste -sd '|')"
[ "$(page_size "$pdf")" = "595 x 842" ] || fail "Print all: the pages are $(page_size "$pdf"), not A4"
# Its second page is the kite's, the picture framed and in colour as on the screen.
kite_colours=$(convert "$shots/all-pages.png" -colorspace HSL -channel G -separate +channel \
  -threshold 40% -format '%[fx:round(mean*w*h)]' info:)
(( kite_colours > 3000 )) || fail "Print all: page 1 shows no picture; see $shots/all-pages.png"
print_range_from_window pages-typed Down Down space Tab 2 minus 3
pdf=$(printed_page book pages-typed 2)
[ "$(page_texts "$pdf")" = $'The sun is warm\nA boat on the sea' ] ||
  fail "the pages typed as 2-3 printed, page by page: $(page_texts "$pdf" | paste -sd '|')"
echo "window: Print all on $book_queue printed the title page and pages 1 to 4 in order (A4," \
  "page 1 with $kite_colours coloured pixels); the pages typed as 2-3 printed pages 2 and 3 once"

# Print Setup: the queue with margins, then the plain one (the next queue by name), US Letter,
# landscape.
dialog=$(open_print_setup)
choose_in_box "$dialog" "$margins" "$work/setup.png"
xdotool key Down
xdotool key alt+z
# A space would open the list: "US" picks US Legal, and US Letter follows it.
choose_in_box "$dialog" "US" "$work/setup.png"
xdotool key Down
wait_painted "$dialog" "$work/setup.png"
# The mnemonic's click lands a moment after the key: the dialog settles on a new look.
xdotool key alt+a
wait_painted "$dialog" "$shots/print-setup.png" "$(identify -format '%#' "$work/setup.png")"
xdotool key Return
wait_gone "^Print Setup$"
wait_active "$window"

# The preview shows a landscape page.
xdotool key alt+f
wait_menu "$reader_pid"
xdotool key v
dialog=$(wait_window "Print Preview")
wait_painted "$dialog" "$shots/preview.png"
read -r pw ph <<<"$(convert "$shots/preview.png" -crop +0+60 +repage -fill black +opaque white \
  -trim -format '%w %h' info:)"
(( pw > ph )) || fail "the preview's page is ${pw}x${ph}, not landscape; see $shots/preview.png"
xdotool key Escape
wait_gone "Print Preview"
wait_active "$window"

# The print dialog opens on the plain queue; the queue with margins is chosen in it for a
# moment. The job is US Letter, landscape, without margins.
print_from_window window-letter "$margins" Down
pdf=$(printed_page plain window-letter)
size=$(page_size "$pdf")
[ "$size" = "792 x 612" ] || [ "$size" = "612 x 792" ] || fail "the window's job is $size pt, not US Letter"
# CUPS prints landscape as the page turned: the picture of the view stands sideways on a
# portrait sheet, reading upwards. Turned back, it must be the view as without margins.
convert "$shots/window-letter.png" -rotate 90 "$shots/window-letter-turned.png"
read -r lw lh <<<"$(identify -format '%w %h' "$shots/window-letter-turned.png")"
read -r cx cy <<<"$(title_corner window-letter-turned)"
near "$cx" "$bx" && near "$cy" "$by" ||
  fail "the title stands at $cx, $cy of the turned page, not at $bx, $by as without margins"
echo "window: Print Setup's US Letter, landscape on $plain went to the preview (${pw}x${ph}) and to the" \
  "job ($size pt, turned ${lw}x${lh} px, the title at $cx, $cy as on a page without margins)"

# expect_refusal NAME PRINTER: the message box says the job was not printed; OK closes it.
expect_refusal() {
  local id
  id=$(wait_window "^Nimbrel$")
  wait_active "$id"
  wait_painted "$id" "$shots/$1.png"
  xdotool key Return
  wait_gone "^Nimbrel$"
  wait_active "$window"
}

# A queue that refuses jobs, chosen in Print Setup, then File, Print.
wait_active "$window"
dialog=$(open_print_setup)
choose_in_box "$dialog" "$refusing" "$work/setup.png"
xdotool key Return
wait_gone "^Print Setup$"
wait_active "$window"
print_from_window refusing
expect_refusal refused-box "$refusing"

# A printer deleted while the print dialog is open.
dialog=$(open_print_setup)
choose_in_box "$dialog" "$doomed" "$work/setup.png"
xdotool key Return
wait_gone "^Print Setup$"
wait_active "$window"
xdotool key ctrl+p
dialog=$(wait_window "^Print$")
wait_active "$dialog"
lpadmin -x "$doomed"
xdotool key Return
expect_refusal deleted-box "$doomed"
for folder in refusing doomed; do
  [ -z "$(ls "$out/$folder")" ] || fail "the $folder queue printed: $(ls "$out/$folder")"
done
echo "window: the refusing queue and the deleted printer each showed a message box"

# File, Exit still asks for feedback, as ever.
xdotool key alt+f
wait_menu "$reader_pid"
xdotool key x
dialog=$(wait_window "User Feedback")
wait_active "$dialog"
xdotool key Escape
wait_exited "$reader_pid" "the reader did not exit"
wait "$reader_pid"
reader_pid=""
stop_display

# With the print server stopped, the printer is not there to print on.
stop_cups
(
  export QT_QPA_PLATFORM=offscreen
  run_reader pt-no-server 1 /pt "$book" "$plain" driver port
  grep -qx "Can't print on the printer $plain" "$work/pt-no-server.err" ||
    fail "pt-no-server: standard error says '$(cat "$work/pt-no-server.err")'"
)
echo "command line: with the print server stopped, /pt said so with status 1"
echo "print end-to-end run passed"
