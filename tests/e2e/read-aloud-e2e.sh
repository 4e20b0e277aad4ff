#!/usr/bin/env bash
# Read-aloud through the real speech daemon: the reader on the sample book with read-aloud on
# (and a stored voice that does not exist) says the title, then after Right the first page's caption, after Space, Space and Backspace
# the first, second and first word; the daemon's log must hold exactly these texts, in order.
# Usage: read-aloud-e2e.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
pids=()
export HOME=$work XDG_CONFIG_HOME=$work/config
. "$source/tests/e2e/speech-common.sh"
cleanup() { stop_started; rm -rf "$work"; }
trap cleanup EXIT

start_display_with_wm
start_speech_daemon
mkdir -p "$work/shelf" "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications"
cp "$source"/books/sample/* "$work/shelf/"
rm -f "$work/shelf/dededu.log"
printf '[Settings]\nRead%%20Aloud=1\n' \
  >"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Nimbrel.conf"
# The tool lists the daemon's voices with their languages. A stored voice that is gone gives
# the default voice: the reader must speak all the same.
tool=$build/tools/tovaleen-tool
"$tool" voice >"$work/voices.txt" 2>/dev/null || { echo "tovaleen-tool voice failed"; exit 1; }
grep -qxF "$(printf 'English (Great Britain)\ten_GB')" "$work/voices.txt" ||
  { echo "tovaleen-tool voice did not list English (Great Britain)"; head "$work/voices.txt"; exit 1; }
"$tool" voice "No Such Voice" --rate 0.2
cd "$work/shelf"

"$build/app/tovaleen" "$work/shelf/sample.ubk" &
reader=$!
pids+=("$reader")
wait_for_reader_window
wait_for_spoken 1                                         # the title
wait_reader_active
xdotool key Right
wait_for_spoken 2
for key in space space BackSpace; do
  count=$(spoken_texts | wc -l)
  xdotool key "$key"
  wait_for_spoken $((count + 1))
done

expected=("Kite, Sun, Boat and Home" "The red kite flies high" "The" "red" "The")
mapfile -t spoken < <(spoken_texts)
if [ "${spoken[*]}" != "${expected[*]}" ] || [ "${#spoken[@]}" -ne "${#expected[@]}" ]; then
  echo "the speech daemon was given:"; printf '  %s\n' "${spoken[@]}"
  echo "not:"; printf '  %s\n' "${expected[@]}"
  keep_speech_log read-aloud
  exit 1
fi
echo "read aloud: the daemon was given ${#spoken[@]} texts as promised"
