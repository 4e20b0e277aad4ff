#!/usr/bin/env bash
# Time and largest resident memory of whole `tovaleen-tool import` processes on a talking book:
# PAGES pages of two sentences each, read by espeak-ng into one WAV file, with a Media Overlay
# of a clip a sentence. The book is imported as English (each sentence's words heard by the
# listening engine) and as a language without a listening model (shared by their lengths).
# Usage: bench/talking-book.sh BUILD_DIR [PAGES]   (for instance build/release 20)
set -euo pipefail
tool=$1/tools/tovaleen-tool
pages=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$pages" <<'PYTHON'
import subprocess, sys, wave, zipfile
work, pages = sys.argv[1], int(sys.argv[2])
words = ('kite fox sea moon hill tree sand wind star boat little green over under runs jumps '
         'flies sings red blue').split()
frames, rate, clips = b'', 0, []
for page in range(pages):
    clips.append([])
    for s in range(2):
        sentence = ' '.join(words[(page * 7 + s * 3 + k) % len(words)] for k in range(8)) + '.'
        subprocess.run(['espeak-ng', '-v', 'en-us', '-s', '150', '-w', work + '/s.wav', sentence],
                       check=True)
        with wave.open(work + '/s.wav') as w:
            rate, sampwidth = w.getframerate(), w.getsampwidth()
            begin = len(frames) / sampwidth / rate
            frames += w.readframes(w.getnframes()) + b'\0' * (rate // 4 * sampwidth)
        clips[-1].append((sentence, begin, len(frames) / sampwidth / rate))
with wave.open(work + '/book.wav', 'wb') as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate); w.writeframes(frames)
sound = open(work + '/book.wav', 'rb').read()
def clock(t):
    return '%d:%02d:%06.3f' % (t // 3600, t // 60 % 60, t % 60)
for language in ('en', 'xx'):
    with zipfile.ZipFile('%s/%s.epub' % (work, language), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip')
        z.writestr('META-INF/container.xml',
                   '<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:'
                   'container"><rootfiles><rootfile full-path="content.opf" media-type='
                   '"application/oebps-package+xml"/></rootfiles></container>')
        manifest = spine = ''
        for p, sentences in enumerate(clips):
            manifest += ('<item id="p%d" href="p%d.xhtml" media-type="application/xhtml+xml" '
                         'media-overlay="o%d"/><item id="o%d" href="p%d.smil" '
                         'media-type="application/smil+xml"/>' % (p, p, p, p, p))
            spine += '<itemref idref="p%d"/>' % p
            z.writestr('p%d.xhtml' % p, '<html xmlns="http://www.w3.org/1999/xhtml"><body><p>'
                       + ' '.join('<span id="s%d">%s</span>' % (i, s[0])
                                  for i, s in enumerate(sentences)) + '</p></body></html>')
            z.writestr('p%d.smil' % p, '<smil xmlns="http://www.w3.org/ns/SMIL"><body>'
                       + ''.join('<par><text src="p%d.xhtml#s%d"/><audio src="book.wav" '
                                 'clipBegin="%s" clipEnd="%s"/></par>'
                                 % (p, i, clock(s[1]), clock(s[2]))
                                 for i, s in enumerate(sentences)) + '</body></smil>')
        z.writestr('content.opf', '<package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
                   '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Bench'
                   '</dc:title><dc:language>' + language + '</dc:language></metadata><manifest>'
                   + manifest + '<item id="a" href="book.wav" media-type="audio/wav"/>'
                   '</manifest><spine>' + spine + '</spine></package>')
        z.writestr('book.wav', sound)
print('%d pages, %.1f s of audio' % (pages, len(frames) / 2 / rate))
PYTHON

for language in en xx; do
  /usr/bin/time -f '%e %M' -o "$work/time" "$tool" import "$work/$language.epub" \
    -o "$work/$language/book.ubk" > "$work/out"
  read -r seconds kb < "$work/time"
  printf '%s: %s s, at most %d KB: %s\n' "$language" "$seconds" "$kb" "$(cat "$work/out")"
done
