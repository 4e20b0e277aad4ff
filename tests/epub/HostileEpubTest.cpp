// Hostile EPUBs are refused or bounded, never obeyed: each ends with exit 1 and one line
// saying why, leaving nothing behind, and reading no file outside itself.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "book/BookFixture.h"
#include "epub/EpubFixture.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

constexpr size_t kMiB = 1u << 20;

// A secret beside the EPUB that an external entity or a ".." name would reach.
constexpr const char* kSecret = "secret.txt";

std::string Png(size_t bytes) {
    std::string png = SamplePicture("sun.png");
    png.resize(bytes, '\0');
    return png;
}

SimpleBook PictureBook(size_t pictures, size_t bytesEach) {
    SimpleBook book;
    for (size_t i = 0; i < pictures; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        book.bodies.push_back("<img src=\"" + name + "\" alt=\"\"/>");
        book.extraManifest += Item("i" + std::to_string(i), name, "image/png");
        book.extra.push_back({"OEBPS/" + name, Png(bytesEach)});
    }
    return book;
}

Entries WithPackage(const std::string& package) {
    Entries entries = Build(SimpleBook{});
    for (Entry& entry : entries)
        if (entry.name == "OEBPS/content.opf")
            entry.bytes = package;
    return entries;
}

Entries WithEntry(const std::string& name, const std::string& href) {
    SimpleBook book;
    book.bodies = {"<img src=\"" + href + "\" alt=\"\"/>"};
    book.extra = {{name, SamplePicture("sun.png")}};
    return Build(book);
}

std::string WithoutDeclaration(const std::string& xml) {
    return xml.substr(xml.find("?>") + 2);
}

std::string BillionLaughs() {
    std::string entities = "<!ENTITY lol0 \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        entities += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            entities += "&lol" + std::to_string(level - 1) + ";";
        entities += "\">";
    }
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE html [" + entities +
           "]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>"
           "<p>&lol9;</p></body></html>";
}

// Rewrites the uncompressed size that the archive's local and central headers state for the
// entry, so that the archive lies about how far its data inflates.
void StateSize(const fs::path& file, const std::string& entry, uint32_t size) {
    std::string bytes = ReadFile(file);
    struct Header {
        std::string_view signature;
        size_t nameLength, name, uncompressedSize;
    };
    for (const Header header :
         {Header{"PK\x03\x04", 26, 30, 22}, Header{"PK\x01\x02", 28, 46, 24}}) {
        for (size_t at = bytes.find(header.signature); at != std::string::npos;
             at = bytes.find(header.signature, at + 4)) {
            const size_t length = static_cast<unsigned char>(bytes[at + header.nameLength]) |
                                  static_cast<unsigned char>(bytes[at + header.nameLength + 1])
                                      << 8;
            if (bytes.compare(at + header.name, length, entry) != 0)
                continue;
            for (int i = 0; i < 4; ++i)
                bytes[at + header.uncompressedSize + i] = static_cast<char>(size >> (8 * i));
        }
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> write;
    const char* reason; // after "not a readable EPUB: "
};

void Zip(const fs::path& file, const Entries& entries) {
    WriteZip(file, entries);
}

std::vector<Hostile> HostileBooks() {
    const std::string secret = std::string("../") + kSecret;
    return {
        {"NoZip", [](const fs::path& f) { std::ofstream(f) << "PK but no zip"; },
         "not a zip archive"},
        {"NoContainer", [](const fs::path& f) { Zip(f, {Mimetype()}); },
         "no META-INF/container.xml"},
        {"BrokenPackage", [](const fs::path& f) { Zip(f, WithPackage("<package><manifest>")); },
         "the package document OEBPS/content.opf is not well-formed XML"},
        {"NoSpine",
         [](const fs::path& f) {
             std::string package = Package("3.0", "", "", "");
             Zip(f, WithPackage(package.erase(package.find("<spine>"), strlen("<spine></spine>"))));
         },
         "the package document OEBPS/content.opf has no spine"},
        {"DotDotName",
         [=](const fs::path& f) {
             Zip(f, WithEntry("OEBPS/../../" + std::string(kSecret), secret));
         },
         "points outside the archive"},
        {"AbsoluteName",
         [](const fs::path& f) { Zip(f, WithEntry("/tmp/evil.png", "/tmp/evil.png")); },
         "the entry name /tmp/evil.png points outside the archive"},
        {"BackslashName",
         [](const fs::path& f) { Zip(f, WithEntry("OEBPS\\..\\evil.png", "evil.png")); },
         "points outside the archive"},
        {"NameWithLineBreak",
         [](const fs::path& f) { Zip(f, WithEntry("OEBPS/a\n/../../evil.png", "evil.png")); },
         "the entry name OEBPS/a?/../../evil.png points outside the archive"},
        {"BillionLaughs", [](const fs::path& f) { Zip(f, WithPage(BillionLaughs())); },
         "OEBPS/page1.xhtml: it declares entities of its own"},
        {"ExternalEntity",
         [](const fs::path& f) {
             Zip(f, WithPackage(
                        "<?xml version=\"1.0\"?><!DOCTYPE package [<!ENTITY x SYSTEM "
                        "\"../" +
                        std::string(kSecret) + "\">]>" +
                        WithoutDeclaration(Package("3.0", "<dc:title>&x;</dc:title>", "", ""))));
         },
         "the package document OEBPS/content.opf: it declares entities of its own"},
        {"ContainerEntity",
         [](const fs::path& f) {
             Zip(f, {Mimetype(),
                     {"META-INF/container.xml",
                      "<?xml version=\"1.0\"?><!DOCTYPE container [<!ENTITY x \"y\">]>"
                      "<container/>"}});
         },
         "META-INF/container.xml: it declares entities of its own"},
        {"ExternalDtd",
         [](const fs::path& f) {
             Zip(f, WithPage("<?xml version=\"1.0\"?><!DOCTYPE html [<!ENTITY % d SYSTEM "
                             "\"file:///etc/hostname\"> %d;]><html><body><p>x</p></body></html>"));
         },
         "it declares entities of its own"},
        {"DocumentBomb",
         [](const fs::path& f) { Zip(f, WithPage(Xhtml(std::string(5 * kMiB, ' ')))); },
         "OEBPS/page1.xhtml inflates to more than 4 MiB"},
        {"DocumentBombThatLies",
         [](const fs::path& f) {
             Zip(f, WithPage(Xhtml(std::string(64 * kMiB, ' '))));
             StateSize(f, "OEBPS/page1.xhtml", 1000);
         },
         "OEBPS/page1.xhtml inflates to more than 4 MiB"},
        {"PictureBomb", [](const fs::path& f) { Zip(f, Build(PictureBook(1, 65 * kMiB))); },
         "OEBPS/p0.png inflates to more than 64 MiB"},
        {"ArchiveBomb", [](const fs::path& f) { Zip(f, Build(PictureBook(17, 63 * kMiB))); },
         "the archive inflates to more than 1 GiB"},
        {"TooManyEntries",
         [](const fs::path& f) {
             Entries entries = Build(SimpleBook{});
             for (int i = 0; i < 10000; ++i)
                 entries.push_back({"OEBPS/e" + std::to_string(i), ""});
             Zip(f, entries);
         },
         "more than 10000 entries"},
        // Each document within its bounds, together more words than a book holds: refused
        // before anything is written, not written for the reader to refuse.
        {"TooManyWords",
         [](const fs::path& f) {
             SimpleBook book;
             std::string words;
             for (size_t i = 0; i < 2 * kMiB - 1024; ++i)
                 words += "a ";
             book.bodies.assign(6, "<p>" + words + "</p>");
             Zip(f, Build(book));
         },
         "its text has more words than a book holds"},
    };
}

void PrintTo(const Hostile& book, std::ostream* out) {
    *out << book.name;
}

class HostileEpub : public testing::TestWithParam<Hostile> {};

TEST_P(HostileEpub, IsRefusedLeavingNothing) {
    const Hostile& hostile = GetParam();
    BookFiles files;
    const fs::path inner = files.Folder() / "in";
    fs::create_directories(inner);
    std::ofstream(files.Folder() / kSecret) << "the secret";
    const fs::path epub = inner / "book.epub";
    hostile.write(epub);

    const ToolResult imported = RunToolIn(inner, "import book.epub");
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.errors.rfind("tovaleen-tool import: not a readable EPUB: ", 0), 0u)
        << imported.errors;
    EXPECT_NE(imported.errors.find(hostile.reason), std::string::npos) << imported.errors;
    EXPECT_EQ(std::count(imported.errors.begin(), imported.errors.end(), '\n'), 1)
        << imported.errors;
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(files.Folder()))
        left.insert(fs::relative(entry.path(), files.Folder()).string());
    EXPECT_EQ(left, (std::set<std::string>{"in", "in/book.epub", kSecret}));
}

INSTANTIATE_TEST_SUITE_P(Books, HostileEpub, testing::ValuesIn(HostileBooks()),
                         [](const auto& info) { return std::string(info.param.name); });

// A word longer than the loader's longest line is parted into pieces the book holds, none of
// it lost: the book loads.
TEST(HostileEpubText, AWordBeyondTheLoadersLineIsParted) {
    BookFiles files;
    SimpleBook book;
    const std::string word(kMiB + 10, 'w');
    book.bodies = {"<p>" + word + " end</p>"};
    WriteZip(files.Folder() / "long.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import long.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    const std::string text = ReadFile(files.Folder() / "long/long.ubk");
    size_t longest = 0, ws = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        longest = std::max(longest, line.size());
        if (line.rfind("#CAPTION ", 0) == 0)
            ws += static_cast<size_t>(std::count(line.begin(), line.end(), 'w'));
    }
    EXPECT_LT(longest, kMiB) << "the loader's longest line";
    EXPECT_EQ(ws, word.size());
    EXPECT_NE(text.find(":end\n"), std::string::npos);
    const ToolResult checked = RunToolIn(files.Folder() / "long", "check long.ubk");
    EXPECT_EQ(checked.output, "long.ubk: loaded\n");
}

} // namespace
