#!/usr/bin/env bash
# CPU time of whole `tovaleen-tool score` processes (start-up and model loading included)
# against the seconds of audio they hear, and the largest resident memory of any of them: over
# pocketsphinx-testdata's recordings with their transcriptions, then over espeak-ng's table of
# misread pages (written by bench_miscue_pages, from BUILD_DIR or else build/dev).
# Usage: bench/score.sh BUILD_DIR   (for instance build/release)
set -euo pipefail
tool=$1/tools/tovaleen-tool
pages_tool=$1/bench/bench_miscue_pages
[ -x "$pages_tool" ] || pages_tool=$(dirname "$0")/../build/dev/bench/bench_miscue_pages
data=/usr/share/pocketsphinx/test/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pages=() audios=()
for set in librivox/transcription:librivox cards/cards.transcription:cards; do
  while read -r line; do
    words=$(sed 's/^<s> *//; s/ *<\/s>.*//' <<< "$line")
    id=$(sed 's/.*(\(.*\))$/\1/' <<< "$line")
    pages+=("${words// /:}") audios+=("$data/${set#*:}/$id.wav")
  done < "$data/${set%%:*}"
done

{
  echo "#TITLE bench"; echo "#AUTHOR bench"; echo "#REVDATE 1/1/2026"; echo "#PAGES ${#pages[@]}"
  for i in "${!pages[@]}"; do
    echo "#PAGE $((i + 1))"; echo "#IMAGE none.png"; echo "#CAPTION ${pages[$i]}"
  done
} > "$work/bench.ubk"

# time_page BOOK PAGE AUDIO SECONDS NAME: one whole score process; adds to the set's sums.
set_cpu=0 set_audio=0 set_peak=0
time_page() {
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$tool" score "$1" --page "$2" "$3" > /dev/null
  read -r user system kb < "$work/time"
  cpu=$(python3 -c "print($user + $system)")
  printf '%-60s %8.2f %8.2f %8.3f %8d\n' "$5" "$4" "$cpu" "$(python3 -c "print($cpu / $4)")" "$kb"
  set_cpu=$(python3 -c "print($set_cpu + $cpu)")
  set_audio=$(python3 -c "print($set_audio + $4)")
  [ "$kb" -gt "$set_peak" ] && set_peak=$kb
  return 0
}
summary() {
  printf '%s: %.2f s of audio in %.2f s of CPU: %.3f CPU seconds an audio second; at most %d KB\n' \
    "$1" "$set_audio" "$set_cpu" "$(python3 -c "print($set_cpu / $set_audio)")" "$set_peak"
  set_cpu=0 set_audio=0 set_peak=0
}

printf '%-60s %8s %8s %8s %8s\n' recording audio_s cpu_s cpu/s max_kb
for i in "${!pages[@]}"; do
  audio=${audios[$i]}
  seconds=$(python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes()/w.getframerate())" "$audio")
  time_page "$work/bench.ubk" $((i + 1)) "$audio" "$seconds" "$(basename "$audio")"
done
summary "real voices"

if [ ! -x "$pages_tool" ]; then
  echo "espeak-ng table: no bench_miscue_pages built (cmake --build --preset dev)"
  exit 0
fi
mkdir "$work/table"
"$pages_tool" "$work/table"
while read -r page seconds kind; do
  time_page "$work/table/table.ubk" "$page" "$work/table/page-$page.wav" "$seconds" \
    "page-$page.wav ($kind)"
done < "$work/table/pages.txt"
summary "espeak-ng table"
