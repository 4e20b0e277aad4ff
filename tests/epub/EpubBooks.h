/*
 * Builds two EPUBs in memory and holds, for each, the exact book text its import must write. Both
 * builders return a list of zip entries, so a test can alter the list before writing it out as a
 * file. The EPUB 2 book spells out its package and pages entry by entry; the EPUB 3 one fills a
 * SimpleBook and lets Build turn it into entries. Titles, captions, picture names and page order
 * in a builder are tied to its text constant: change one and the other must follow.
 */
#pragma once
// The EPUB fixtures: good books of both EPUB versions, and the books they become.

#include <QBuffer>
#include <QImage>

#include "epub/EpubFixture.h"

namespace epubfixture {

// EPUB 2: an NCX, a cover page left out of the reading order, two creators, a date, a page of
// two paragraphs.
inline Entries Epub2Book() {
    // The title's double space and line break must collapse to "The Red Kite", and the second
    // title must be dropped. The two creators are joined as "Room Four, Ann Lee", and 2001-11-14
    // comes out as 14/11/2001.
    const std::string metadata =
        "<dc:identifier id=\"uid\">urn:uuid:7a1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e</dc:identifier>"
        "<dc:title>The  Red\n  Kite</dc:title><dc:title>Second title</dc:title>"
        "<dc:creator opf:role=\"aut\">Room Four</dc:creator><dc:creator>Ann Lee</dc:creator>"
        "<dc:language>en</dc:language><dc:date>2001-11-14</dc:date>"
        "<meta name=\"cover\" content=\"cover-image\"/>";
    // Paths are relative to content.opf, so images/kite.jpg is the entry OEBPS/images/kite.jpg.
    // The ids are referred to elsewhere: by the spine, by its toc attribute and by the cover meta
    // in the metadata.
    const std::string manifest = Item("ncx", "toc.ncx", "application/x-dtbncx+xml") +
                                 Item("cover", "cover.xhtml", "application/xhtml+xml") +
                                 Item("page1", "page1.xhtml", "application/xhtml+xml") +
                                 Item("page2", "page2.xhtml", "application/xhtml+xml") +
                                 Item("cover-image", "images/cover.png", "image/png") +
                                 Item("kite", "images/kite.jpg", "image/jpeg") +
                                 Item("boat", "images/boat.gif", "image/gif");
    // The cover stays in the spine but out of the reading order, so the book's first page comes
    // from page1.xhtml and cover.png is in no page of the expected text.
    const std::string spine = ItemRef("cover", false) + ItemRef("page1") + ItemRef("page2");
    // Its dtb:uid repeats the package's identifier, so change both together. It has one navPoint
    // although two documents are read: page2.xhtml still has to reach the book.
    const std::string ncx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head>"
        "<meta name=\"dtb:uid\" content=\"urn:uuid:7a1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e\"/>"
        "<meta name=\"dtb:depth\" content=\"1\"/><meta name=\"dtb:totalPageCount\" content=\"0\"/>"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/></head><docTitle><text>The Red Kite"
        "</text></docTitle><navMap><navPoint id=\"p1\" playOrder=\"1\"><navLabel><text>Start"
        "</text></navLabel><content src=\"page1.xhtml\"/></navPoint></navMap></ncx>\n";
    // An unfinished document: it stops just inside the body, so each use must add its content and
    // close body and html. Neither the head's title nor the style rule may turn up in a caption.
    const std::string xhtml11 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                                "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page"
                                "</title><style type=\"text/css\">p { margin: 0 }</style></head>"
                                "<body>";
    // The mimetype entry comes first, as the EPUB container format demands. The boat's picture
    // stays last, because a test takes it away with pop_back.
    return {
        Mimetype(),
        Container(),
        {"OEBPS/content.opf", Package("2.0", metadata, manifest, spine, " toc=\"ncx\"")},
        {"OEBPS/toc.ncx", ncx},
        {"OEBPS/cover.xhtml",
         xhtml11 + "<div><img src=\"images/cover.png\" alt=\"Cover\"/></div></body></html>\n"},
        {"OEBPS/page1.xhtml", xhtml11 + "<div><img src=\"images/kite.jpg\" alt=\"A kite\"/></div>"
                                        "<p>The red <em>kite</em></p></body></html>\n"},
        {"OEBPS/page2.xhtml", xhtml11 + "<p>Up it goes.</p><p>Down it comes!</p><div><img "
                                        "src=\"images/boat.gif\" alt=\"\"/></div></body></html>\n"},
        {"OEBPS/images/cover.png", SamplePicture("sun.png")},
        {"OEBPS/images/kite.jpg", SamplePicture("kite.jpg")},
        {"OEBPS/images/boat.gif", SamplePicture("boat.gif")}};
}

// Colons part the words of a caption. page1.xhtml gives one page, since its text follows its
// picture; page2.xhtml gives two, its paragraphs joined in one caption before the boat's page, so
// 1 + 2 = 3.
inline const char* const kEpub2BookText = "#TITLE The Red Kite\n"
                                          "#AUTHOR Room Four, Ann Lee\n"
                                          "#REVDATE 14/11/2001\n"
                                          "#PAGES 3\n"
                                          "#PAGE 1\n#IMAGE kite.jpg\n#CAPTION The:red:kite\n"
                                          "#PAGE 2\n#IMAGE \n"
                                          "#CAPTION Up:it:goes.:Down:it:comes!\n"
                                          "#PAGE 3\n#IMAGE boat.gif\n#CAPTION \n";

// A 30 x 20 WebP, green, written losslessly by Qt's WebP plug-in.
inline std::string GreenWebP() {
    QImage image(30, 20, QImage::Format_RGB32);
    // A new QImage of this size has undefined pixels until it is filled.
    image.fill(QColor(0, 200, 0));
    QByteArray bytes;
    // The buffer writes into bytes without owning it, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 is what selects lossless writing; a lower value could shift the green.
    image.save(&buffer, "webp", 100);
    return bytes.toStdString();
}

// A 40 x 20 SVG: red, with a blue disc in its middle.
inline std::string StarSvg() {
    // The disc covers x 14 to 26 and y 4 to 16, so the corners stay red.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
           "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>"
           "<circle cx=\"20\" cy=\"10\" r=\"6\" fill=\"#0000ff\"/></svg>\n";
}

// EPUB 3: a nav document, pictures in a folder with a space and a non-ASCII name, an
// SVG-wrapped picture, a Hindi page, a blank page, a WebP picture on a page without text, an
// SVG picture, a page without a picture, the same picture under one name in two folders (one
// file in the book). Text before a document's first picture is a page of its own.
inline Entries Epub3Book() {
    SimpleBook book;
    // With no creator the author becomes "Unknown", and with no dc:date the modified date serves:
    // 2020-03-04 gives 4/3/2020, without leading zeros.
    book.metadata = "<dc:identifier id=\"uid\">urn:uuid:0d6e0f1e-3c5e-4b8a-9b7c-1a2b3c4d5e6f"
                    "</dc:identifier><dc:title>Der Drache</dc:title><dc:language>de</dc:language>"
                    "<meta property=\"dcterms:modified\">2020-03-04T10:00:00Z</meta>";
    // These eight documents become 2 + 1 + 2 + 0 + 1 + 1 + 1 + 2 = 10 pages. Text before a picture
    // makes two pages, text after it shares the picture's page, and the blank document makes none.
    book.bodies = {
        "<p>Der Drache fliegt</p><div><img src=\"images/big%20pictures/drache%20%C3%A9.png\" "
        "alt=\"Drache\"/></div>",
        "<div><svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "version=\"1.1\" viewBox=\"0 0 40 30\" width=\"100%\"><image width=\"40\" height=\"30\" "
        "xlink:href=\"images/kite.jpg\"/></svg></div><p>Hoch oben</p>",
        "<p lang=\"hi\" xml:lang=\"hi\">पतंग ऊपर उड़ती है।</p><div><img src=\"images/boat.gif\" "
        "alt=\"नाव\"/></div>",
        "<p> </p>",
        "<div><img src=\"images/moon.webp\" alt=\"\"/></div>",
        "<div><img src=\"images/star.svg\" alt=\"Star\"/></div><p>A star</p>",
        "<h1>The</h1><p>end</p>",
        "<p>Again</p><div><img src=\"images/other/kite.jpg\" alt=\"\"/></div>",
    };
    // The moon's media type carries a closing quote and an opened fallback attribute, which Item's
    // own quote then closes. That fallback is why page 6 shows moon.png and not the WebP.
    book.extraManifest = Item("drache", "images/big%20pictures/drache%20%C3%A9.png", "image/png") +
                         Item("kite", "images/kite.jpg", "image/jpeg") +
                         Item("boat", "images/boat.gif", "image/gif") +
                         Item("moon", "images/moon.webp", "image/webp\" fallback=\"moon-png") +
                         Item("moon-png", "images/moon.png", "image/png") +
                         Item("star", "images/star.svg", "image/svg+xml") +
                         Item("kite2", "images/other/kite.jpg", "image/jpeg");
    // Entry names hold the plain space and é that the hrefs write percent-encoded. Both kite.jpg
    // entries need the same bytes, since pages 3 and 10 are to share one file.
    book.extra = {{"OEBPS/images/big pictures/drache é.png", SamplePicture("sun.png")},
                  {"OEBPS/images/kite.jpg", SamplePicture("kite.jpg")},
                  {"OEBPS/images/boat.gif", SamplePicture("boat.gif")},
                  {"OEBPS/images/moon.webp", GreenWebP()},
                  {"OEBPS/images/moon.png", SamplePicture("sun.png")},
                  {"OEBPS/images/star.svg", StarSvg()},
                  {"OEBPS/images/other/kite.jpg", SamplePicture("kite.jpg")}};
    return Build(book);
}

// Picture names lose their folders, and star.svg is expected as star.png. Alt texts such as
// "Drache" do not become captions.
inline const char* const kEpub3BookText = "#TITLE Der Drache\n"
                                          "#AUTHOR Unknown\n"
                                          "#REVDATE 4/3/2020\n"
                                          "#PAGES 10\n"
                                          "#PAGE 1\n#IMAGE \n#CAPTION Der:Drache:fliegt\n"
                                          "#PAGE 2\n#IMAGE drache é.png\n#CAPTION \n"
                                          "#PAGE 3\n#IMAGE kite.jpg\n#CAPTION Hoch:oben\n"
                                          "#PAGE 4\n#IMAGE \n"
                                          "#CAPTION पतंग:ऊपर:उड़ती:है।\n"
                                          "#PAGE 5\n#IMAGE boat.gif\n#CAPTION \n"
                                          "#PAGE 6\n#IMAGE moon.png\n#CAPTION \n"
                                          "#PAGE 7\n#IMAGE star.png\n#CAPTION A:star\n"
                                          "#PAGE 8\n#IMAGE \n#CAPTION The:end\n"
                                          "#PAGE 9\n#IMAGE \n#CAPTION Again\n"
                                          "#PAGE 10\n#IMAGE kite.jpg\n#CAPTION \n";

} // namespace epubfixture
