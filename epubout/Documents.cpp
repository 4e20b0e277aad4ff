/*
 * Writes the XML, XHTML and CSS texts of an EPUB from an EpubContents, each returned as a string.
 * Every XML document is built by a local Xml object: elements are opened, given attributes, filled
 * and closed in order, and Finish hands over the text. The documents refer to each other by ids
 * and hrefs made from page indexes and word numbers, so the manifest, spine, overlays and page
 * spans have to build them alike. When the XML library can't be loaded, the Xml calls do nothing
 * and the document comes back empty; XmlWriterProblem gives the reason.
 */
#include "epubout/Documents.h"

#include <cstdio>
#include <libxml/xmlwriter.h>
#include <memory>

#include "epub/Markup.h"
#include "platform/LaterLibrary.h"

namespace epubout {
namespace {

// libxml2 is loaded at the first document written, as the import loads it at the first read.
// clang-format off
#define XML_WRITER_CALLS(X) \
    X(xmlBufferCreate) X(xmlBufferFree) X(xmlBufferContent) X(xmlBufferLength) \
    X(xmlNewTextWriterMemory) X(xmlFreeTextWriter) X(xmlTextWriterSetIndent) \
    X(xmlTextWriterSetIndentString) X(xmlTextWriterStartDocument) X(xmlTextWriterEndDocument) \
    X(xmlTextWriterWriteDTD) X(xmlTextWriterStartElement) X(xmlTextWriterEndElement) \
    X(xmlTextWriterWriteAttribute) X(xmlTextWriterWriteString)
// clang-format on
TOVALEEN_LATER_LIBRARY(XmlWriterCalls, XmlWriter, TOVALEEN_XML_SONAME, XML_WRITER_CALLS)

constexpr const char* kXhtml = "http://www.w3.org/1999/xhtml";
constexpr const char* kOps = "http://www.idpf.org/2007/ops";

// A cast for libxml2's unsigned characters, not a copy: the text has to live until the call
// returns, as a temporary's c_str() does within one expression.
const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// An XML document written into memory through libxml2's writer, which escapes every text and
// attribute value; what it is given is made XmlSafe first.
class Xml {
public:
    // Without the library there is no buffer, and without a buffer no writer; a null m_writer is
    // what turns the other methods into no-ops.
    Xml() : m_calls(XmlWriter()), m_buffer(m_calls ? m_calls->xmlBufferCreate() : nullptr) {
        if (m_buffer)
            m_writer = m_calls->xmlNewTextWriterMemory(m_buffer, 0);
        if (m_writer) {
            m_calls->xmlTextWriterSetIndent(m_writer, 1);
            m_calls->xmlTextWriterSetIndentString(m_writer, X("  "));
            m_calls->xmlTextWriterStartDocument(m_writer, "1.0", "UTF-8", nullptr);
        }
    }
    // The writer goes first, because it flushes into the buffer as it is freed. After Finish only
    // the buffer is left to free.
    ~Xml() {
        if (m_writer)
            m_calls->xmlFreeTextWriter(m_writer);
        if (m_buffer)
            m_calls->xmlBufferFree(m_buffer);
    }
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    // Null public and system ids give the short <!DOCTYPE html>.
    Xml& Doctype(const char* name) {
        if (m_writer)
            m_calls->xmlTextWriterWriteDTD(m_writer, X(name), nullptr, nullptr, nullptr);
        return *this;
    }
    Xml& Open(const char* name) {
        if (m_writer)
            m_calls->xmlTextWriterStartElement(m_writer, X(name));
        return *this;
    }
    // Has to follow Open, before any text or child is written, while the start tag still takes
    // attributes. XmlSafe also replaces zero bytes, so c_str() can't cut the value short.
    Xml& Attribute(const char* name, const std::string& value) {
        if (m_writer)
            m_calls->xmlTextWriterWriteAttribute(m_writer, X(name), X(XmlSafe(value).c_str()));
        return *this;
    }
    Xml& Text(const std::string& text) {
        if (m_writer)
            m_calls->xmlTextWriterWriteString(m_writer, X(XmlSafe(text).c_str()));
        return *this;
    }
    // Whether elements start on lines of their own; text with words between elements, as a
    // caption is, keeps only the blanks it is given.
    Xml& Indent(bool indent) {
        if (m_writer)
            m_calls->xmlTextWriterSetIndent(m_writer, indent ? 1 : 0);
        return *this;
    }
    Xml& Close() {
        if (m_writer)
            m_calls->xmlTextWriterEndElement(m_writer);
        return *this;
    }
    // An element holding only text.
    Xml& Element(const char* name, const std::string& text) {
        return Open(name).Text(text).Close();
    }
    // An element of its attributes alone, closed as <name .../>.
    Xml& Empty(const char* name,
               std::initializer_list<std::pair<const char*, std::string>> attributes) {
        Open(name);
        for (const auto& [attribute, value] : attributes)
            Attribute(attribute, value);
        return Close();
    }

    // Works once: a second call finds no writer and returns an empty string.
    std::string Finish() {
        if (!m_writer)
            return {};
        m_calls->xmlTextWriterEndDocument(m_writer);
        // Freeing the writer flushes what it still holds, so the buffer is read only after this;
        // clearing the pointer keeps the destructor from freeing it again.
        m_calls->xmlFreeTextWriter(m_writer);
        m_writer = nullptr;
        return std::string(reinterpret_cast<const char*>(m_calls->xmlBufferContent(m_buffer)),
                           static_cast<size_t>(m_calls->xmlBufferLength(m_buffer)));
    }

private:
    // Declared before m_buffer, whose initializer uses it; members are initialized in this order.
    const XmlWriterCalls* m_calls;
    xmlBufferPtr m_buffer = nullptr;
    xmlTextWriterPtr m_writer = nullptr;
};

// <html> and its <head>, up to the opened <body>.
void StartXhtml(Xml& xml, const std::string& language, const std::string& title) {
    // Leaves <html> and <body> open: the caller writes the body and ends with two Close calls of
    // its own.
    xml.Doctype("html").Open("html").Attribute("xmlns", kXhtml).Attribute("xmlns:epub", kOps);
    xml.Attribute("xml:lang", language).Attribute("lang", language);
    xml.Open("head").Element("title", title);
    xml.Empty("link", {{"rel", "stylesheet"}, {"type", "text/css"}, {"href", kStyleHref}});
    xml.Close().Open("body");
}

// A page's entry in the table of contents: its words joined by blanks, or its number from 1 when
// it has none, so index 2 without words gives "Page 3".
std::string PageLabel(const EpubContents& book, size_t index) {
    std::string label;
    for (const PageWord& word : book.pages[index].words)
        label += (label.empty() ? "" : " ") + word.text;
    return label.empty() ? "Page " + std::to_string(index + 1) : label;
}

// Adds up the clips alone, as the overlay plays them one after another: clips of 0 to 400 and 500
// to 900 give 800, the gap left out.
long long OverlayMilliseconds(const PageDocument& page) {
    long long total = 0;
    for (const WordClip& clip : page.clips)
        total += clip.end - clip.begin;
    return total;
}

// The one place this id is made: the manifest item, the page's media-overlay and the duration's
// refines all have to name the same one.
std::string OverlayId(size_t index) {
    return "overlay-" + std::to_string(index + 1);
}

// The length of the character at `i` that XmlSafe replaces, 0 for one it keeps.
size_t UnsafeLength(std::string_view text, size_t i) {
    // Compared as unsigned, since a signed char would make every byte from 0x80 up negative and so
    // less than 0x20.
    const auto byte = static_cast<unsigned char>(text[i]);
    // Tabs and line ends are replaced too, not only the controls XML forbids.
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8; C2 A0, the no-break space, is kept.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
        return 2;
    // Three bytes each; near the end of the text compare sees fewer and finds no match.
    for (const char* unsafe : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xEF\xBF\xBE", "\xEF\xBF\xBF"})
        if (text.compare(i, 3, unsafe) == 0)
            return 3;
    return 0;
}

} // namespace

std::string XmlWriterProblem() {
    return XmlWriter() ? std::string() : platform::LaterLibraryProblem(TOVALEEN_XML_SONAME);
}

// Made valid UTF-8 first, so that UnsafeLength meets whole characters. Kept ones are copied byte
// by byte, which is fine as no continuation byte matches its tests.
std::string XmlSafe(const std::string& text) {
    const std::string valid = epub::ValidUtf8(text);
    std::string safe;
    safe.reserve(valid.size());
    for (size_t i = 0; i < valid.size();) {
        if (const size_t length = UnsafeLength(valid, i); length > 0) {
            safe += "\xEF\xBF\xBD";
            i += length;
        } else {
            safe += valid[i++];
        }
    }
    return safe;
}

// A negative time becomes 0, and hours are not wrapped: 3725042 gives 1:02:05.042.
std::string ClockValue(long long milliseconds) {
    milliseconds = std::max(0LL, milliseconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", milliseconds / 3600000,
                  milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
    return text;
}

// The path here starts at the archive's root, with the package folder; the hrefs in the package
// itself are relative to that folder.
std::string ContainerXml() {
    Xml xml;
    xml.Open("container").Attribute("version", "1.0");
    xml.Attribute("xmlns", "urn:oasis:names:tc:opendocument:xmlns:container");
    xml.Open("rootfiles");
    xml.Empty("rootfile", {{"full-path", std::string(kPackageFolder) + kPackageHref},
                           {"media-type", "application/oebps-package+xml"}});
    xml.Close().Close();
    return xml.Finish();
}

std::string PackageDocument(const EpubContents& book) {
    Xml xml;
    xml.Open("package").Attribute("xmlns", "http://www.idpf.org/2007/opf");
    // unique-identifier names the id of the dc:identifier written below; the two have to stay the
    // same.
    xml.Attribute("version", "3.0").Attribute("unique-identifier", "book-id");
    xml.Attribute("xml:lang", book.language);
    xml.Open("metadata").Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    xml.Open("dc:identifier").Attribute("id", "book-id").Text(book.identifier).Close();
    xml.Element("dc:title", book.title);
    if (!book.author.empty())
        xml.Element("dc:creator", book.author);
    xml.Element("dc:language", book.language);
    if (!book.date.empty())
        xml.Element("dc:date", book.date);
    xml.Open("meta").Attribute("property", "dcterms:modified").Text(book.modified).Close();
    long long narrated = 0;
    bool anyOverlay = false;
    for (size_t i = 0; i < book.pages.size(); ++i) {
        // Skipped pages keep their number: with only pages 1 and 3 narrated, the ids are overlay-1
        // and overlay-3.
        if (book.pages[i].overlay.empty())
            continue;
        const long long length = OverlayMilliseconds(book.pages[i]);
        narrated += length;
        anyOverlay = true;
        xml.Open("meta").Attribute("property", "media:duration");
        xml.Attribute("refines", "#" + OverlayId(i)).Text(ClockValue(length)).Close();
    }
    if (anyOverlay) {
        // Without refines the duration is the whole book's, the sum of the pages': 4000 and 2500
        // give 0:00:06.500.
        xml.Open("meta").Attribute("property", "media:duration").Text(ClockValue(narrated)).Close();
        xml.Open("meta").Attribute("property", "media:active-class").Text(kActiveClass).Close();
    }
    xml.Close();

    xml.Open("manifest");
    xml.Empty("item", {{"id", "nav"},
                       {"href", kNavHref},
                       {"media-type", "application/xhtml+xml"},
                       {"properties", "nav"}});
    xml.Empty("item", {{"id", "style"}, {"href", kStyleHref}, {"media-type", "text/css"}});
    xml.Empty("item",
              {{"id", "title"}, {"href", kTitleHref}, {"media-type", "application/xhtml+xml"}});
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const PageDocument& page = book.pages[i];
        const std::string number = std::to_string(i + 1);
        xml.Open("item").Attribute("id", "page-" + number).Attribute("href", page.href);
        xml.Attribute("media-type", "application/xhtml+xml");
        // Written before the item is closed, and under the same condition as the overlay's own
        // item below, so the reference has a target.
        if (!page.overlay.empty())
            xml.Attribute("media-overlay", OverlayId(i));
        xml.Close();
        if (page.overlay.empty())
            continue;
        xml.Empty(
            "item",
            {{"id", OverlayId(i)}, {"href", page.overlay}, {"media-type", "application/smil+xml"}});
        xml.Empty("item",
                  {{"id", "audio-" + number}, {"href", page.audio}, {"media-type", "audio/mpeg"}});
    }
    for (size_t i = 0; i < book.pictures.size(); ++i) {
        xml.Open("item").Attribute("id", "picture-" + std::to_string(i + 1));
        xml.Attribute("href", book.pictures[i].href)
            .Attribute("media-type", book.pictures[i].mediaType);
        // The first page's picture is the book's cover, as the bookshelf shows it.
        if (i == 0)
            xml.Attribute("properties", "cover-image");
        xml.Close();
    }
    xml.Close();

    // The reading order: the title page, then the pages as the book has them. Each idref repeats
    // an id of the manifest.
    xml.Open("spine").Empty("itemref", {{"idref", "title"}});
    for (size_t i = 0; i < book.pages.size(); ++i)
        xml.Empty("itemref", {{"idref", "page-" + std::to_string(i + 1)}});
    xml.Close().Close();
    return xml.Finish();
}

std::string NavDocument(const EpubContents& book) {
    Xml xml;
    StartXhtml(xml, book.language, book.title);
    xml.Open("nav").Attribute("epub:type", "toc").Attribute("id", "toc");
    xml.Element("h1", book.title).Open("ol");
    xml.Open("li").Open("a").Attribute("href", kTitleHref).Text(book.title).Close().Close();
    for (size_t i = 0; i < book.pages.size(); ++i) {
        xml.Open("li").Open("a").Attribute("href", book.pages[i].href);
        xml.Text(PageLabel(book, i)).Close().Close();
    }
    // Closes <ol>, <nav>, <body> and <html>.
    xml.Close().Close().Close().Close();
    return xml.Finish();
}

std::string TitlePage(const EpubContents& book) {
    // The title alone, as the reader's title page shows it.
    Xml xml;
    StartXhtml(xml, book.language, book.title);
    xml.Open("h1").Attribute("class", "title").Text(book.title).Close();
    xml.Close().Close();
    return xml.Finish();
}

// The language is the page's own, the title the book's. A page.picture of 0 or more has to be a
// valid index into book.pictures; it is not checked here.
std::string PageXhtml(const EpubContents& book, const PageDocument& page) {
    Xml xml;
    StartXhtml(xml, page.language, book.title);
    if (page.picture >= 0) {
        xml.Open("div").Attribute("class", "picture");
        xml.Empty("img",
                  {{"src", book.pictures[static_cast<size_t>(page.picture)].href}, {"alt", ""}});
        xml.Close();
    }
    xml.Open("p").Attribute("class", "caption").Attribute("id", "caption");
    if (page.rightToLeft)
        xml.Attribute("dir", "rtl");
    // Off before the first span, or the writer's line breaks would add blanks to the caption.
    xml.Indent(false);
    for (size_t i = 0; i < page.words.size(); ++i) {
        if (i > 0)
            xml.Text(" ");
        // The id comes from the word's number, not from its place in the list, because
        // OverlayDocument points at it by the clip's number. The blanks stay outside the spans.
        xml.Open("span").Attribute("id", "w" + std::to_string(page.words[i].number));
        xml.Text(page.words[i].text).Close();
    }
    // The caption is closed before indenting is turned on again, so no blank gets in after its
    // last word.
    xml.Close().Indent(true).Close().Close();
    return xml.Finish();
}

// One <par> for each clip, in the order given, which is the order they are played in.
std::string OverlayDocument(const PageDocument& page) {
    Xml xml;
    xml.Open("smil").Attribute("xmlns", "http://www.w3.org/ns/SMIL");
    xml.Attribute("xmlns:epub", kOps).Attribute("version", "3.0");
    xml.Open("body");
    for (const WordClip& clip : page.clips) {
        const std::string number = std::to_string(clip.number);
        xml.Open("par").Attribute("id", "par-" + number);
        // A clip of word 3 on page-1.xhtml points at page-1.xhtml#w3, the span PageXhtml writes.
        xml.Empty("text", {{"src", page.href + "#w" + number}});
        xml.Empty("audio", {{"src", page.audio},
                            {"clipBegin", ClockValue(clip.begin)},
                            {"clipEnd", ClockValue(clip.end)}});
        xml.Close();
    }
    xml.Close().Close();
    return xml.Finish();
}

// The last rule's class is the one PackageDocument declares as media:active-class; both take it
// from kActiveClass, so the spoken word gets this style.
std::string StyleSheet() {
    return "body { margin: 1em; text-align: center; }\n"
           ".title { margin-top: 30%; font-size: 2.4em; }\n"
           ".picture img { max-width: 100%; max-height: 75vh; }\n"
           ".caption { font-size: 1.8em; line-height: 1.5; }\n"
           "." +
           std::string(kActiveClass) + " { font-weight: bold; color: #b00000; }\n";
}

} // namespace epubout
