#!/usr/bin/env bash
# Draws the sample book's pictures with ImageMagick. Run once; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"

# Page 1: a red kite in a blue sky (JPEG).
convert -size 320x200 gradient:'#6fb7ff'-'#d8eeff' \
  -fill '#d62828' -stroke '#7a1010' -strokewidth 2 -draw 'polygon 160,30 210,95 160,160 110,95' \
  -stroke '#7a1010' -draw 'line 160,30 160,160' -draw 'line 110,95 210,95' \
  -fill none -stroke '#444444' -draw 'bezier 160,160 140,180 190,185 170,199' \
  -quality 90 kite.jpg

# Page 2: a yellow sun over green hills (PNG).
convert -size 320x200 xc:'#bfe6ff' \
  -fill '#ffd23f' -stroke '#f4a300' -strokewidth 3 -draw 'circle 240,60 240,95' \
  -fill '#4caf50' -stroke none -draw 'ellipse 80,210 150,70 180,360' \
  -fill '#2e7d32' -draw 'ellipse 260,220 140,60 180,360' \
  sun.png

# Page 3: a boat on the water (GIF).
convert -size 320x200 xc:'#e0f4ff' \
  -fill '#1e6bb8' -draw 'rectangle 0,140 319,199' \
  -fill '#8d5524' -draw 'polygon 90,130 230,130 205,160 115,160' \
  -fill white -stroke '#555555' -draw 'polygon 160,40 160,125 215,125' \
  -stroke '#555555' -draw 'line 160,40 160,130' \
  boat.gif

# Page 4: a little house (BMP, 24 bits).
convert -size 320x200 xc:'#fff6e0' \
  -fill '#c0392b' -draw 'polygon 90,90 160,35 230,90' \
  -fill '#f5cba7' -draw 'rectangle 100,90 220,180' \
  -fill '#6e2c00' -draw 'rectangle 148,120 172,180' \
  -fill '#85c1e9' -draw 'rectangle 112,105 138,130' -draw 'rectangle 182,105 208,130' \
  -fill '#58d68d' -draw 'rectangle 0,180 319,199' \
  -type TrueColor BMP3:house.bmp
