#!/usr/bin/env bash
# Draws the multilingual book's picture with ImageMagick. Run once; the result is committed.
set -euo pipefail
cd "$(dirname "$0")"

# Every page: a red kite high in a blue sky over a green hill (PNG).
convert -size 240x150 gradient:'#5aa9f5'-'#d8eeff' \
  -fill '#4caf50' -stroke none -draw 'ellipse 120,175 170,50 180,360' \
  -fill '#d62828' -stroke '#7a1010' -strokewidth 2 -draw 'polygon 150,18 188,62 150,106 112,62' \
  -stroke '#7a1010' -draw 'line 150,18 150,106' -draw 'line 112,62 188,62' \
  -fill none -stroke '#444444' -strokewidth 1 -draw 'bezier 150,106 128,122 92,118 70,149' \
  -strip kite.png
