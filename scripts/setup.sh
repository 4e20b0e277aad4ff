#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tovaleen need, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libjpeg-dev libpng-dev zlib1g-dev libgif-dev libx11-dev libfontconfig-dev
  fonts-liberation fonts-noto-core fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xdotool x11-utils x11-xserver-utils openbox poppler-utils
  libxtst-dev
  libjpeg-turbo-progs netpbm imagemagick pango1.0-tools
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev file librsvg2-bin
  # Read-aloud speaks through speech-dispatcher's client library.
  libspeechd-dev
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng orca dbus at-spi2-core
  # EPUB import: the archive, the XML, WebP and SVG pictures; epubcheck validates the fixtures.
  libzip-dev libxml2-dev qt6-svg-dev qt6-image-formats-plugins epubcheck
  # Whether a print queue took a job is asked of CUPS; the print run uses real cups-pdf queues.
  cups cups-client printer-driver-cups-pdf libcups2-dev
  # Listening to a child read: the recognizer and its US English model, recorded test speech,
  # sound files, resampling, espeak-ng's phonemes for words no dictionary holds.
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us pocketsphinx-testdata
  libsndfile1-dev libsamplerate0-dev libespeak-ng-dev
  # Listening in the reader: the sound server's input; a server of its own for the tests.
  libpulse-dev pulseaudio pulseaudio-utils
)
if [ "${1:-}" = "--runtime" ]; then
  packages=(cmake g++ make qt6-base-dev qt6-qpa-plugins libgl-dev libjpeg-dev libpng-dev
            zlib1g-dev libgif-dev libx11-dev libfontconfig-dev
            fonts-liberation fonts-noto-core fonts-noto-cjk
            libspeechd-dev speech-dispatcher
            speech-dispatcher-espeak-ng espeak-ng)
  packages+=(libcups2-dev libzip-dev libxml2-dev qt6-svg-dev qt6-image-formats-plugins)
  packages+=(libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us libsndfile1-dev
             libsamplerate0-dev libespeak-ng-dev libpulse-dev)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
