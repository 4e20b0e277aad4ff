# The book of big photos that the benchmarks read, made with ImageMagick. Source it.

# make_photo_book DIR PAGES WIDTH HEIGHT EXT [CONVERT OPTIONS...]: writes DIR/photos.ubk and
# PAGES pictures DIR/photoN.EXT (noisy gradients of their own hue, about the size of a phone's
# photo, with their number on them), the options given to convert for each.
make_photo_book() {
  local dir=$1 pages=$2 width=$3 height=$4 ext=$5
  shift 5
  make_picture() { # N: a picture of its own hue with its number on it
    local n=$1 hue=$(($1 * 360 / pages))
    convert -size "${width}x${height}" \
      gradient:"hsb($hue,80%,90%)"-"hsb($(((hue + 120) % 360)),80%,55%)" \
      -attenuate 0.8 +noise Gaussian -fill white \
      -draw "circle $((width / 2)),$((height / 2)) $((width / 2)),$((height / 8))" \
      -fill black -pointsize $((height / 5)) -gravity center -annotate 0 "$n" \
      $options "$dir/photo$n.$ext"
  }
  export -f make_picture
  export pages width height dir ext options="$*"
  seq "$pages" | xargs -P 4 -I{} bash -c 'make_picture {}'
  {
    printf '#TITLE Our Photos\n#AUTHOR Room Four\n#REVDATE 18/12/2026\n#PAGES %d\n' "$pages"
    for n in $(seq "$pages"); do
      printf '#PAGE %d\n#IMAGE photo%d.%s\n#CAPTION Photo:%d:of:the:class:trip\n' "$n" "$n" "$ext" "$n"
    done
  } >"$dir/photos.ubk"
}
