#!/usr/bin/env bash
# CPU time of whole `tovaleen-tool score` processes (start-up and model loading included)
# against the seconds of audio they hear, over pocketsphinx-testdata's recordings with their
# transcriptions, and the largest resident memory of any of them.
# Usage: bench/score.sh BUILD_DIR   (for instance build/release)
set -euo pipefail
tool=$1/tools/tovaleen-tool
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

total_cpu=0 total_audio=0 peak=0
printf '%-60s %8s %8s %8s %8s\n' recording audio_s cpu_s cpu/s max_kb
for i in "${!pages[@]}"; do
  audio=${audios[$i]}
  seconds=$(python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes()/w.getframerate())" "$audio")
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$tool" score "$work/bench.ubk" --page $((i + 1)) \
    "$audio" > /dev/null
  read -r user system kb < "$work/time"
  cpu=$(python3 -c "print($user + $system)")
  printf '%-60s %8.2f %8.2f %8.3f %8d\n' "$(basename "$audio")" "$seconds" "$cpu" \
    "$(python3 -c "print($cpu / $seconds)")" "$kb"
  total_cpu=$(python3 -c "print($total_cpu + $cpu)")
  total_audio=$(python3 -c "print($total_audio + $seconds)")
  [ "$kb" -gt "$peak" ] && peak=$kb
done
printf 'all: %.2f s of audio in %.2f s of CPU: %.3f CPU seconds an audio second; at most %d KB\n' \
  "$total_audio" "$total_cpu" "$(python3 -c "print($total_cpu / $total_audio)")" "$peak"
