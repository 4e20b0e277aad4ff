#pragma once
// EPUB fixtures laid out as the open picture-book libraries, pandoc and fixed-layout books lay
// theirs out, with pictures drawn for them.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <string>

#include "epub/EpubFixture.h"

namespace epubfixture {

// A PNG of one colour.
inline std::string ColourPng(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes.toStdString();
}

// `count` sentences of `wordsEach` words: "Word1 word2 ... wordN."
inline std::string Sentences(int count, int wordsEach, const std::string& stem = "word") {
    std::string text;
    int n = 0;
    for (int s = 0; s < count; ++s)
        for (int w = 0; w < wordsEach; ++w)
            text += (text.empty() ? "" : " ") + stem + std::to_string(++n) +
                    (w + 1 == wordsEach ? "." : "");
    return text;
}

inline std::string Img(const std::string& src) {
    return "<img src=\"" + src + "\" alt=\"\"/>";
}

// One document holding the whole story, as a widespread EPUB editor writes it for the picture
// book libraries: a heading that repeats the title, then for each spread a paragraph holding its
// picture and one to three paragraphs of text, then credits with the library's logo, which is
// also the first spread's picture.
inline Entries LibraryBook() {
    SimpleBook book;
    book.metadata = "<dc:identifier id=\"uid\">urn:uuid:5b2c1e0a-7d1f-4c8e-9a3b-2f4e6d8c0a1b"
                    "</dc:identifier><dc:title>The Hungry Goat</dc:title><dc:language>en"
                    "</dc:language><meta property=\"dcterms:modified\">2021-05-06T10:00:00Z</meta>";
    book.bodies = {"<h1>The  Hungry\n Goat</h1>"
                   "<p>" +
                   Img("images/logo.png") +
                   "</p><p>A goat woke up.</p>"
                   "<p>" +
                   Img("images/p1.png") +
                   "</p><p>She was hungry.</p><p>Very hungry!</p>"
                   "<p>" +
                   Img("images/p2.png") +
                   "</p><p>She ate a hat.</p><p>Then a shoe.</p>"
                   "<p>Then a sock.</p>"
                   "<h2>The end</h2><p>" +
                   Img("images/p3.png") +
                   "</p>"
                   "<p>Story: Ann Lee. Licence: CC BY 4.0.</p><p>" +
                   Img("images/logo.png") + "</p>"};
    book.extraManifest =
        Item("logo", "images/logo.png", "image/png") + Item("p1", "images/p1.png", "image/png") +
        Item("p2", "images/p2.png", "image/png") + Item("p3", "images/p3.png", "image/png");
    book.extra = {{"OEBPS/images/logo.png", ColourPng(40, 20, Qt::black)},
                  {"OEBPS/images/p1.png", ColourPng(300, 200, Qt::red)},
                  {"OEBPS/images/p2.png", ColourPng(300, 200, Qt::green)},
                  // The same picture as the first, under another name.
                  {"OEBPS/images/p3.png", ColourPng(300, 200, Qt::red)}};
    return Build(book);
}

inline const char* const kLibraryBookText =
    "#TITLE The Hungry Goat\n#AUTHOR Unknown\n#REVDATE 6/5/2021\n#PAGES 5\n"
    "#PAGE 1\n#IMAGE logo.png\n#CAPTION A:goat:woke:up.\n"
    "#PAGE 2\n#IMAGE p1.png\n#CAPTION She:was:hungry.:Very:hungry!\n"
    "#PAGE 3\n#IMAGE p2.png\n#CAPTION She:ate:a:hat.:Then:a:shoe.:Then:a:sock.\n"
    "#PAGE 4\n#IMAGE p1.png\n#CAPTION "
    "The:end:Story\xE2\x88\xB6:Ann:Lee.:Licence\xE2\x88\xB6:CC:BY:4.0.\n"
    "#PAGE 5\n#IMAGE logo.png\n#CAPTION \n";

// pandoc's layout: a section with a heading and a figure with its figcaption for each picture,
// a heading and a figcaption before its picture in the last.
inline Entries PandocBook() {
    SimpleBook book;
    book.bodies = {
        "<section id=\"a\"><h1>Kites</h1><figure><img src=\"a.png\" alt=\"\"/>"
        "<figcaption>A red kite</figcaption></figure><p>It flies.</p>"
        "<figure><img src=\"b.png\" alt=\"\"/><figcaption>A blue kite</figcaption></figure>"
        "<p>It falls.</p></section>",
        "<section id=\"b\"><h1>Boats</h1><p>Boats float.</p><h2>Sails</h2><figure><figcaption>A "
        "boat"
        "</figcaption><img src=\"c.png\" alt=\"\"/></figure></section>"};
    book.extraManifest = Item("a", "a.png", "image/png") + Item("b", "b.png", "image/png") +
                         Item("c", "c.png", "image/png");
    book.extra = {{"OEBPS/a.png", ColourPng(30, 20, Qt::red)},
                  {"OEBPS/b.png", ColourPng(30, 20, Qt::blue)},
                  {"OEBPS/c.png", ColourPng(30, 20, Qt::yellow)}};
    return Build(book);
}

inline const char* const kPandocPages =
    "#PAGE 1\n#IMAGE a.png\n#CAPTION Kites:A:red:kite:It:flies.\n"
    "#PAGE 2\n#IMAGE b.png\n#CAPTION A:blue:kite:It:falls.\n"
    "#PAGE 3\n#IMAGE \n#CAPTION Boats:Boats:float.\n"
    "#PAGE 4\n#IMAGE c.png\n#CAPTION Sails:A:boat\n";

// Japanese with ruby readings, Thai and Chinese, on pages of their own.
inline Entries ScriptsBook() {
    SimpleBook book;
    book.bodies = {
        "<p " + std::string("lang=\"ja\" xml:lang=\"ja\">") +
            "<ruby>山路<rp>(</rp><rt>やまみち</rt><rp>)</rp></ruby>を登りながら、こう考えた。</p>",
        "<p lang=\"th\" xml:lang=\"th\">ว่าวสีแดงบินสูง</p>",
        "<p lang=\"zh\" xml:lang=\"zh\">红色的风筝飞得很高。</p>"};
    return Build(book);
}

// An SVG document in the spine and an XHTML page holding one drawn SVG, both with a title, a
// description and metadata that are no caption.
inline Entries SvgPagesBook() {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\" "
        "viewBox=\"0 0 60 40\"><title>Sous le Vent</title><desc>page 1</desc><metadata>"
        "hidden</metadata><rect width=\"60\" height=\"40\" fill=\"#00ff00\"/>"
        "<text x=\"5\" y=\"20\">Drawn</text></svg>";
    SimpleBook book;
    book.bodies = {"<div>" + svg + "</div><p>Under the wind</p>"};
    book.extraManifest = Item("art", "art.svg", "image/svg+xml");
    book.extraSpine = ItemRef("art");
    std::string art = svg;
    art.replace(art.find("#00ff00"), 7, "#0000ff");
    book.extra = {{"OEBPS/art.svg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + art}};
    return Build(book);
}

// Fixed-layout pages: each an XHTML document of the page's size with its picture and its text
// placed on it.
inline Entries FixedLayoutBook() {
    SimpleBook book;
    book.metadata += "<meta property=\"rendition:layout\">pre-paginated</meta>";
    const std::string viewport = "<meta name=\"viewport\" content=\"width=600, height=400\"/>";
    for (int i = 1; i <= 3; ++i)
        book.bodies.push_back("<div style=\"position:absolute;top:0;left:0\">" +
                              Img("page" + std::to_string(i) + ".png") +
                              "</div><div style=\"position:absolute;top:300px\"><p>Page " +
                              std::to_string(i) + " text.</p></div>");
    book.bodyHead = viewport;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "page" + std::to_string(i) + ".png";
        book.extraManifest += Item("pic" + std::to_string(i), name, "image/png");
        book.extra.push_back({"OEBPS/" + name, ColourPng(600, 400, QColor(i * 60, 0, 0))});
    }
    return Build(book);
}

} // namespace epubfixture
