#pragma once
// The text documents of an EPUB 3 written from a book: the container, the package, the
// navigation document, the title page, a page's XHTML and its Media Overlay.

#include <string>
#include <vector>

namespace epubout {

// A picture of the EPUB: its entry below the package's folder and its media type.
struct PictureEntry {
    std::string href; // "images/kite.jpg"
    std::string mediaType;
};

// One caption word of a page: its text and its number among the caption's words (from 1),
// which names its span ("w3").
struct PageWord {
    std::string text;
    int number = 0;
};

// A word's clip of the page's recording, in milliseconds.
struct WordClip {
    int number = 0; // the caption word it speaks
    long long begin = 0;
    long long end = 0;
};

struct PageDocument {
    std::string href;     // "page-1.xhtml"
    std::string language; // BCP 47
    bool rightToLeft = false;
    int picture = -1; // index into the pictures, -1 for a page without one
    std::vector<PageWord> words;
    // The narration, when the page has one.
    std::string overlay; // "page-1.smil", empty when the page is not narrated
    std::string audio;   // "audio/page-1.mp3"
    std::vector<WordClip> clips;
};

struct EpubContents {
    std::string identifier; // "urn:uuid:..."
    std::string title;
    std::string author;   // empty: none named
    std::string date;     // YYYY-MM-DD, empty when the book has none
    std::string modified; // YYYY-MM-DDThh:mm:ssZ
    std::string language;
    std::vector<PictureEntry> pictures;
    std::vector<PageDocument> pages;
};

// The folder of the package document and of everything it names, inside the archive.
inline constexpr const char* kPackageFolder = "EPUB/";
inline constexpr const char* kTitleHref = "title.xhtml";
inline constexpr const char* kNavHref = "nav.xhtml";
inline constexpr const char* kStyleHref = "style.css";
inline constexpr const char* kPackageHref = "package.opf";
// The class a reading system gives the word being spoken.
inline constexpr const char* kActiveClass = "-epub-media-overlay-active";

// Why no document can be written (the XML library can't be loaded); empty when they can.
std::string XmlWriterProblem();

std::string ContainerXml();
std::string PackageDocument(const EpubContents& book);
std::string NavDocument(const EpubContents& book);
std::string TitlePage(const EpubContents& book);
std::string PageXhtml(const EpubContents& book, const PageDocument& page);
std::string OverlayDocument(const PageDocument& page);
std::string StyleSheet();

// The milliseconds as a SMIL full clock value, 0:00:04.520.
std::string ClockValue(long long milliseconds);
// The text with what XML may not hold, or a reading system would take for a break between
// words (bytes that are no UTF-8 character, control characters, the line and paragraph
// separators, the noncharacters U+FFFE and U+FFFF), each made U+FFFD.
std::string XmlSafe(const std::string& text);

} // namespace epubout
