#pragma once
// EPUB files made for the tests: a zip written with libzip, its mimetype first and stored, and
// the few XML documents an EPUB needs, so that each fixture shows what it exercises.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace epubfixture {

struct Entry {
    std::string name;
    std::string bytes;
};
using Entries = std::vector<Entry>;

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A picture of the bundled sample book.
inline std::string SamplePicture(const std::string& name) {
    return ReadFile(std::filesystem::path(TOVALEEN_SOURCE_DIR) / "books/sample" / name);
}

// Writes the entries as a zip, deflated at the fastest level (a bomb of zeros stays small).
inline void WriteZip(const std::filesystem::path& file, const Entries& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot make " + file.string());
    for (const Entry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            throw std::runtime_error("cannot add " + entry.name);
        const bool store = entry.name == "mimetype";
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 1);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

inline Entry Mimetype() {
    return {"mimetype", "application/epub+zip"};
}

inline Entry Container(const std::string& package = "OEBPS/content.opf") {
    return {"META-INF/container.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
            "<rootfiles><rootfile full-path=\"" +
                package +
                "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n"};
}

// An XHTML content document; `head` goes after its title.
inline std::string Xhtml(const std::string& body, const std::string& head = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>Page</title>" +
           head + "</head><body>" + body + "</body></html>\n";
}

inline std::string Package(const std::string& version, const std::string& metadata,
                           const std::string& manifest, const std::string& spine,
                           const std::string& spineAttributes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"" +
           version +
           "\" unique-identifier=\"uid\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:opf=\"http://www.idpf.org/2007/opf\">" +
           metadata + "</metadata><manifest>" + manifest + "</manifest><spine" + spineAttributes +
           ">" + spine + "</spine></package>\n";
}

inline std::string Item(const std::string& id, const std::string& href,
                        const std::string& mediaType, const std::string& properties = "") {
    return "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"" + mediaType + "\"" +
           (properties.empty() ? "" : " properties=\"" + properties + "\"") + "/>";
}

inline std::string ItemRef(const std::string& id, bool linear = true) {
    return "<itemref idref=\"" + id + "\"" + (linear ? "" : " linear=\"no\"") + "/>";
}

// An EPUB 3 of one page per body, each showing the picture `pictures[i]` when given.
struct SimpleBook {
    std::string metadata = "<dc:identifier id=\"uid\">urn:uuid:0d6e0f1e-3c5e-4b8a-9b7c-1a2b3c4d5e6f"
                           "</dc:identifier><dc:title>Simple</dc:title><dc:language>en"
                           "</dc:language><meta property=\"dcterms:modified\">"
                           "2020-03-04T10:00:00Z</meta>";
    std::vector<std::string> bodies;
    Entries extra; // more entries, pictures among them
    std::string extraManifest;
    std::string extraSpine; // after the bodies' pages
    std::string bodyHead;   // in every body's head
};

inline std::string Nav() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>Contents</title></head><body><nav epub:type=\"toc\"><ol><li><a "
           "href=\"page1.xhtml\">Start</a></li></ol></nav></body></html>\n";
}

inline Entries Build(const SimpleBook& book) {
    Entries entries{Mimetype(), Container()};
    std::string manifest =
        Item("nav", "nav.xhtml", "application/xhtml+xml", "nav") + book.extraManifest;
    std::string spine;
    for (size_t i = 0; i < book.bodies.size(); ++i) {
        const std::string id = "page" + std::to_string(i + 1);
        const bool svg = book.bodies[i].find("<svg") != std::string::npos;
        manifest += Item(id, id + ".xhtml", "application/xhtml+xml", svg ? "svg" : "");
        spine += ItemRef(id);
        entries.push_back({"OEBPS/" + id + ".xhtml", Xhtml(book.bodies[i], book.bodyHead)});
    }
    spine += book.extraSpine;
    entries.push_back({"OEBPS/nav.xhtml", Nav()});
    entries.push_back({"OEBPS/content.opf", Package("3.0", book.metadata, manifest, spine)});
    for (const Entry& entry : book.extra)
        entries.push_back(entry);
    return entries;
}

// The simple book of one page, that page's document being `page` as it is.
inline Entries WithPage(const std::string& page) {
    SimpleBook book;
    book.bodies = {"<p>x</p>"};
    Entries entries = Build(book);
    for (Entry& entry : entries)
        if (entry.name == "OEBPS/page1.xhtml")
            entry.bytes = page;
    return entries;
}

// A page that declares an entity of its own: refused once the pages are read, though the
// package reads well.
inline const char* const kRefusedPage =
    "<?xml version=\"1.0\"?><!DOCTYPE html [<!ENTITY x \"y\">]>"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>&x;</p></body></html>\n";

// 60,000 translucent circles: a few hundred kilobytes zipped, and minutes to draw whole.
inline std::string SlowSvg(const std::string& colour) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"800\">";
    for (int i = 0; i < 60000; ++i)
        svg += "<circle cx=\"" + std::to_string(100 + i % 600) + "\" cy=\"400\" r=\"390\" fill=\"" +
               colour + "\" fill-opacity=\"0.05\"/>";
    return svg + "</svg>";
}

} // namespace epubfixture
