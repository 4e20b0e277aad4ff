#!/usr/bin/env bash
# Renders the icon's PNG sizes from tovaleen.svg (needs rsvg-convert, from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "tovaleen-$size.png" tovaleen.svg
done
