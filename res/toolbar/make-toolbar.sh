#!/usr/bin/env bash
# Draws the toolbar strip: nine 16 x 15 button images side by side, in button order
# (New, Open, Bookshelf, Save, Cut, Copy, Paste, Print, About), as a 16-colour BMP. Needs
# ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
grey='#c0c0c0'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 128x15 xc:"$grey" \
  -stroke black -strokewidth 1 \
  -fill white  -draw "polygon 3,1 9,1 12,4 12,13 3,13" -draw "line 9,1 9,4" -draw "line 9,4 12,4" \
  -fill '#ffff00' -draw "polygon 17,5 20,3 24,3 25,5 29,5 29,13 17,13" \
  -fill '#808000' -draw "polygon 19,7 31,7 29,13 17,13" \
  -fill '#000080' -draw "rectangle 34,1 46,13" -fill white -draw "rectangle 36,2 44,6" \
  -fill '#c0c0c0' -draw "rectangle 37,9 43,13" \
  -fill none -draw "circle 52,11 54,11" -draw "circle 58,11 60,11" \
  -draw "line 52,9 58,1" -draw "line 58,9 52,1" \
  -fill white -draw "rectangle 65,1 72,10" -draw "rectangle 69,4 76,13" \
  -fill '#808000' -draw "rectangle 81,2 91,13" -fill white -draw "rectangle 85,5 94,14" \
  -fill '#c0c0c0' -draw "rectangle 84,1 88,3" \
  -fill white -draw "rectangle 100,1 107,6" -fill '#c0c0c0' -draw "rectangle 97,6 110,11" \
  -fill white -draw "rectangle 100,10 107,13" -fill '#00ff00' -stroke none -draw "point 108,8" \
  -stroke '#000080' -fill '#00ffff' -draw "circle 120,7 120,1" \
  -stroke '#000080' -fill '#000080' -draw "rectangle 119,6 121,11" -draw "rectangle 119,3 121,4" \
  -colors 16 "$work/others.png"
# Bookshelf: four book spines standing on a shelf, in colours the other buttons have, so
# that theirs stay as they are.
convert -size 16x15 xc:"$grey" \
  -stroke none \
  -fill black -draw "rectangle 1,3 4,12" -draw "rectangle 4,1 8,12" \
  -draw "rectangle 8,4 11,12" -draw "rectangle 11,2 14,12" \
  -fill '#f8f8f8' -draw "rectangle 2,4 3,12" \
  -fill '#000077' -draw "rectangle 5,2 7,12" \
  -fill '#00ff00' -draw "rectangle 9,5 10,12" \
  -fill '#f4f400' -draw "rectangle 12,3 13,12" \
  -fill '#808000' -draw "rectangle 0,13 15,14" \
  "$work/bookshelf.png"
convert "$work/others.png" -crop 32x15+0+0 +repage "$work/bookshelf.png" \
  \( "$work/others.png" -crop 96x15+32+0 +repage \) +append \
  -type Palette BMP3:toolbar128.bmp
