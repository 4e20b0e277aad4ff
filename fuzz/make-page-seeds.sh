#!/usr/bin/env bash
# Makes the page target's seeds from the sample book: its text, the marker, then one of its
# pictures; the BMP seed carries a 2 x 2 picture instead of the sample's large one.
set -euo pipefail
cd "$(dirname "$0")/.."
out=fuzz/seeds/page
sample=books/sample
mkdir -p "$out"
marker=$'\n--- picture ---\n'
seed() { { cat "$sample/sample.ubk"; printf '%s' "$marker"; cat; } > "$out/$1"; }
seed sample-kite-jpg < "$sample/kite.jpg"
seed sample-sun-png < "$sample/sun.png"
seed sample-boat-gif < "$sample/boat.gif"
# BITMAPFILEHEADER, BITMAPINFOHEADER (2 x 2, 24 bits), two rows of two pixels padded to 8 bytes.
printf 'BMF\0\0\0\0\0\0\0006\0\0\0(\0\0\0\2\0\0\0\2\0\0\0\1\0\30\0\0\0\0\0\20\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0''\377\0\0\0\377\0\0\0\0\0\377\377\377\377\0\0' | seed sample-house-bmp
