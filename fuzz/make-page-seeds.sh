#!/usr/bin/env bash
# Makes the page target's seeds from the sample book: its text, the marker, then one of its
# pictures; the BMP seed carries a 2 x 2 picture instead of the sample's large one, and the
# tall BMP seed 58 bytes that claim 1 x 67,108,864 pixels and hold none of them.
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
# The same headers claiming 1 x 67,108,864, their pixels starting where the file ends: the
# 4 bytes after the headers are no row.
printf 'BM:\000\000\000\000\000\000\000:\000\000\000(\000\000\000\001\000\000\000\000\000\000\004\001\000\030\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000' | seed sample-tall-bmp
