#!/usr/bin/env bash
# Installs the built project into a scratch prefix and checks every installed file, the
# desktop validators' verdicts and, where cpack and dpkg are at hand, the Debian package.
# usage: check-install.sh BUILD_DIR HAVE_READER(0|1)
set -euo pipefail

build=$1
have_reader=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

app_id=invalid.tovaleen.Tovaleen
mime_type=application/x-tovaleen-book
icon_sizes=(16 32 48 64 128 256)
expected=(
  bin/tovaleen-tool
  libexec/tovaleen/tovaleen-tool-full
  libexec/tovaleen/tovaleen-pictures.so
  libexec/tovaleen/tovaleen-draw-svg
  share/tovaleen/books/sample/sample.ubk
  share/tovaleen/books/sample/kite.jpg
  share/tovaleen/books/sample/sun.png
  share/tovaleen/books/sample/boat.gif
  share/tovaleen/books/sample/house.bmp
  share/tovaleen/books/multilingual/kite.ubk
  share/tovaleen/books/multilingual/kite.png
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/mime/packages/tovaleen.xml
  share/man/man1/tovaleen.1
  share/man/man1/tovaleen-tool.1
  share/icons/hicolor/scalable/apps/tovaleen.svg
)
for size in "${icon_sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tovaleen.png")
done
[ "$have_reader" = 1 ] && expected+=(bin/tovaleen)

check_files() { # ROOT
  for file in "${expected[@]}"; do
    [ -s "$1/$file" ] || fail "missing or empty: $file"
  done
  for program in bin/tovaleen-tool libexec/tovaleen/tovaleen-tool-full \
    libexec/tovaleen/tovaleen-draw-svg bin/tovaleen; do
    [ -e "$1/$program" ] && { [ -x "$1/$program" ] || fail "not executable: $program"; }
  done
  for size in "${icon_sizes[@]}"; do
    local icon="$1/share/icons/hicolor/${size}x${size}/apps/tovaleen.png"
    file -b "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
      fail "icon $size is not a $size x $size RGBA PNG: $(file -b "$icon")"
  done
}

check_sample_book() { # TOOL BOOK
  local output
  if ! output=$(cd "$scratch" && "$1" check "$2"); then
    fail "installed tovaleen-tool check failed on $2: $output"
  elif [ "$output" != "$2: loaded" ]; then
    fail "installed sample book is not clean: $output"
  fi
}

check_render() { # TOOL BOOK: the tool hands drawing to the executable installed beside it
  local out=$scratch/render.png
  rm -f "$out"
  (cd "$scratch" && "$1" render "$2" --page 1 -o "$out") ||
    fail "installed tovaleen-tool render failed on $2"
  file -b "$out" 2>/dev/null | grep -q "PNG image data, 640 x 480" ||
    fail "installed tovaleen-tool render wrote no 640 x 480 PNG"
}

check_svg_import() { # TOOL: the SVG drawer is found installed beside the tool's helpers
  local epub=$scratch/svg.epub
  rm -rf "$epub" "$scratch/svg"
  python3 - "$epub" <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('mimetype', 'application/epub+zip')
    z.writestr('META-INF/container.xml',
               '<container xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
               '<rootfile full-path="p.opf" media-type="application/oebps-package+xml"/>'
               '</rootfiles></container>')
    z.writestr('p.opf', '<package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest>'
               '<item id="s" href="s.svg" media-type="image/svg+xml"/></manifest><spine>'
               '<itemref idref="s"/></spine></package>')
    z.writestr('s.svg', '<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">'
               '<rect width="30" height="20" fill="#00f"/></svg>')
PYTHON
  local output
  output=$(cd "$scratch" && "$1" import svg.epub 2>&1) || fail "installed tovaleen-tool import failed: $output"
  case $output in *warning*) fail "installed tovaleen-tool import did not draw the SVG: $output" ;; esac
  file -b "$scratch/svg/s.png" 2>/dev/null | grep -q "PNG image data, 30 x 20" ||
    fail "installed tovaleen-tool import wrote no 30 x 20 PNG of the SVG: $output"
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check_files "$prefix"

# Desktop entry: valid, launches the reader with the file, opens the book type.
desktop=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
grep -qx 'Exec=tovaleen %f' "$desktop" || fail "desktop entry does not run 'tovaleen %f'"
grep -qx "MimeType=$mime_type;application/epub+zip;" "$desktop" ||
  fail "desktop entry does not open $mime_type and EPUB books"
# Opening EPUBs is offered, never made the desktop's default.
[ -z "$(find "$prefix" -name mimeapps.list)" ] || fail "the install sets default applications"
grep -qx 'Icon=tovaleen' "$desktop" || fail "desktop entry names another icon"

# AppStream: valid, and it points at the desktop entry that is installed.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/appstream.txt")"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo launches another desktop entry"

# MIME: the database compiler accepts the file and maps *.ubk to the book type.
mime=$prefix/share/mime/packages/tovaleen.xml
grep -q "<mime-type type=\"$mime_type\">" "$mime" || fail "mime file does not declare $mime_type"
grep -q '<glob pattern="\*.ubk"/>' "$mime" || fail "mime file has no *.ubk glob"
if command -v update-mime-database >/dev/null; then
  mkdir -p "$scratch/mime/packages"
  cp "$mime" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" 2>"$scratch/mime.txt" ||
    fail "update-mime-database: $(cat "$scratch/mime.txt")"
  grep -q ":$mime_type:\*\.ubk" "$scratch/mime/globs2" 2>/dev/null ||
    fail "the compiled database does not map *.ubk to $mime_type"
fi

# Manual pages: no formatter warnings, and every command of the tool is described.
for page in tovaleen.1 tovaleen-tool.1; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$prefix/share/man/man1/$page" 2>&1) ||
    fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warnings in $page: $warnings"
done
commands=$("$prefix/bin/tovaleen-tool" --help | sed -n 's/^  tovaleen-tool \([a-z]*\).*/\1/p')
[ -n "$commands" ] || fail "tovaleen-tool --help lists no commands"
for command in $commands; do
  grep -q "^\.B $command\b" "$prefix/share/man/man1/tovaleen-tool.1" ||
    fail "tovaleen-tool.1 does not describe '$command'"
done

check_sample_book "$prefix/bin/tovaleen-tool" "$prefix/share/tovaleen/books/sample/sample.ubk"
check_sample_book "$prefix/bin/tovaleen-tool" "$prefix/share/tovaleen/books/multilingual/kite.ubk"
check_render "$prefix/bin/tovaleen-tool" "$prefix/share/tovaleen/books/sample/sample.ubk"
check_svg_import "$prefix/bin/tovaleen-tool"
if [ "$have_reader" = 1 ]; then
  version=$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/tovaleen" --version) ||
    fail "installed tovaleen --version failed"
  grep -q '1\.0' <<<"$version" || fail "tovaleen --version printed: $version"
fi

# The Debian package: its dependencies, its files, and the tool working from it.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.txt" 2>&1 ||
    fail "cpack: $(cat "$scratch/cpack.txt")"
  deb=$(find "$scratch/package" -maxdepth 1 -name 'tovaleen_*.deb' | head -n 1)
  if [ -z "$deb" ]; then
    fail "cpack made no tovaleen_*.deb"
  else
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 qt6-qpa-plugins \
      libjpeg62-turbo libpng16-16 zlib1g libgif7 libx11-6 libfontconfig1 fonts-liberation \
      fonts-noto-core libspeechd2 libzip4 libxml2 libqt6svg6 qt6-image-formats-plugins; do
      grep -qE "(^|, )$package(,|$| )" <<<"$depends" || fail "package does not depend on $package"
    done
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for package in fonts-noto-cjk speech-dispatcher espeak-ng; do
      grep -qE "(^|, )$package(,|$| )" <<<"$recommends" || fail "package does not recommend $package"
    done
    root=$scratch/root
    dpkg -x "$deb" "$root"
    check_files "$root/usr"
    check_sample_book "$root/usr/bin/tovaleen-tool" "$root/usr/share/tovaleen/books/sample/sample.ubk"
    check_render "$root/usr/bin/tovaleen-tool" "$root/usr/share/tovaleen/books/sample/sample.ubk"
  fi
fi

[ "$failures" -eq 0 ] && echo "install checks passed"
exit $((failures > 0))
