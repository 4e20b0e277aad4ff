#!/usr/bin/env bash
# Makes the epub target's seeds: a small EPUB 3 (nav, a picture in a folder with a space, an
# SVG picture, an SVG-wrapped picture, a page that is not well-formed) and a small EPUB 2
# (NCX, a cover left out of the reading order), with the sample book's GIF, and a picture
# book's whole story in one document, one past the bounds of what is written, an SVG that
# takes longer to draw than its drawer is given, and a talking book.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p fuzz/seeds/epub
python3 - fuzz/seeds/epub books/sample/boat.gif <<'PYTHON'
import sys, zipfile
out, gif = sys.argv[1], open(sys.argv[2], 'rb').read()
container = ('<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:'
             'opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/content.opf" '
             'media-type="application/oebps-package+xml"/></rootfiles></container>')
def page(body):
    return ('<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
            '<head><title>p</title></head><body>' + body + '</body></html>')
def epub(name, version, metadata, manifest, spine, files):
    with zipfile.ZipFile(out + '/' + name, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip')
        z.writestr('META-INF/container.xml', container)
        z.writestr('OEBPS/content.opf',
                   '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="'
                   + version + '"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
                   + metadata + '</metadata><manifest>' + manifest + '</manifest><spine>'
                   + spine + '</spine></package>')
        for entry, data in files:
            z.writestr('OEBPS/' + entry, data)
svg = '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4"/></svg>'
epub('epub3.epub', '3.0',
     '<dc:title>Boat</dc:title><meta property="dcterms:modified">2020-01-02T00:00:00Z</meta>',
     '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="p2" href="p2.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="p3" href="p3.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="b" href="my%20pictures/boat.gif" media-type="image/gif"/>'
     '<item id="s" href="s.svg" media-type="image/svg+xml"/>',
     '<itemref idref="p1"/><itemref idref="p2"/><itemref idref="p3"/>',
     [('p1.xhtml', page('<p>The boat</p><img src="my%20pictures/boat.gif" alt=""/>')),
      ('p2.xhtml', page('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">'
                        '<image xlink:href="s.svg"/></svg><p>Two &amp; two</p>')),
      ('p3.xhtml', '<html><body><p>Open <b>tags<p>here'),
      ('my pictures/boat.gif', gif), ('s.svg', svg)])
epub('epub2.epub', '2.0',
     '<dc:title>Boat</dc:title><dc:creator>A</dc:creator><dc:date>2001-11-14</dc:date>',
     '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>'
     '<item id="c" href="c.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="b" href="boat.gif" media-type="image/gif"/>',
     '<itemref idref="c" linear="no"/><itemref idref="p1"/>',
     [('toc.ncx', '<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1"/>'),
      ('c.xhtml', page('<img src="boat.gif" alt=""/>')),
      ('p1.xhtml', page('<h1>Up</h1><p>it goes</p><img src="boat.gif" alt=""/>')),
      ('boat.gif', gif)])
# A picture book's whole story in one document, ruby, a drawn SVG with a title, a figure, an
# SVG document in the reading order, and a long text that goes on to more pages.
story = ('<h1>Boat</h1><p><img src="boat.gif" alt=""/></p><p>It floats.</p><p>It sails!</p>'
         '<h2>Next</h2><figure><figcaption>A boat</figcaption><img src="boat.gif" alt=""/>'
         '</figure><p><ruby>舟<rp>(</rp><rt>ふね</rt><rp>)</rp></ruby>が浮かぶ。ว่าวสีแดง</p>'
         '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><title>hidden</title>'
         '<desc>hidden</desc><rect width="8" height="4"/></svg><object data="boat.gif" '
         'type="image/gif">fallback</object><p>' + ' '.join(['A long tale.'] * 150) + '</p>')
epub('story.epub', '3.0', '<dc:title>Boat</dc:title>',
     '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="s" href="s.svg" media-type="image/svg+xml"/>'
     '<item id="b" href="boat.gif" media-type="image/gif"/>',
     '<itemref idref="p1"/><itemref idref="s"/>',
     [('p1.xhtml', page(story)), ('s.svg', svg), ('boat.gif', gif)])
# Past the bounds: an SVG of many parts (quick to draw, all the same), and a word longer than a
# book's line.
dots = ('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
        + '<circle cx="4" cy="4" r="3" fill-opacity="0.1"/>' * 4001 + '</svg>')
epub('bounds.epub', '3.0', '<dc:title>Bounds</dc:title>',
     '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="d" href="dots.svg" media-type="image/svg+xml"/>',
     '<itemref idref="p1"/>',
     [('p1.xhtml', page('<img src="dots.svg" alt=""/><p>' + 'w' * (1 << 20) + ' end</p>')),
      ('dots.svg', dots)])
# 60,000 translucent circles, a few hundred kilobytes zipped: the drawer is ended at its time
# bound, and the page keeps its text.
slow = ('<svg xmlns="http://www.w3.org/2000/svg" width="800" height="800">'
        + ''.join('<circle cx="%d" cy="400" r="390" fill="#c00" fill-opacity="0.05"/>'
                  % (100 + i % 600) for i in range(60000)) + '</svg>')
# It stands on the second page, so that the shelf's cover (the first page's picture) does not
# draw it too.
epub('slow-svg.epub', '3.0', '<dc:title>Slow</dc:title>',
     '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="p2" href="p2.xhtml" media-type="application/xhtml+xml"/>'
     '<item id="s" href="slow.svg" media-type="image/svg+xml"/>',
     '<itemref idref="p1"/><itemref idref="p2"/>',
     [('p1.xhtml', page('<p>First</p>')),
      ('p2.xhtml', page('<img src="slow.svg" alt=""/><p>Dots</p>')), ('slow.svg', slow)])
# A talking book: a Media Overlay of a clip a word, over a short WAV of silence.
import io, wave
sound = io.BytesIO()
with wave.open(sound, 'wb') as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(b'\0\0' * 8000)
smil = ('<smil xmlns="http://www.w3.org/ns/SMIL" version="3.0"><body><seq>'
        + ''.join('<par><text src="p1.xhtml#w%d"/><audio src="a.wav" clipBegin="%.2fs" '
                  'clipEnd="%.2fs"/></par>' % (i, i * 0.3, i * 0.3 + 0.25) for i in range(3))
        + '</seq></body></smil>')
epub('talking.epub', '3.0', '<dc:title>Talking</dc:title><dc:language>en</dc:language>',
     '<item id="p1" href="p1.xhtml" media-type="application/xhtml+xml" media-overlay="o1"/>'
     '<item id="o1" href="p1.smil" media-type="application/smil+xml"/>'
     '<item id="a" href="a.wav" media-type="audio/wav"/>',
     '<itemref idref="p1"/>',
     [('p1.xhtml', page('<p><span id="w0">The</span> <span id="w1">red</span> '
                        '<span id="w2">kite</span>.</p>')),
      ('p1.smil', smil), ('a.wav', sound.getvalue())])
PYTHON
