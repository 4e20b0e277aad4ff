// Hostile EPUBs are refused or bounded, never obeyed: each ends with exit 1 and one line
// saying why, leaving nothing behind, and reading no file outside itself.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "book/BookFixture.h"
#include "epub/EpubFixture.h"
#include "imagekit/ImageKit.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

// Of type size_t, so that products such as 65 * kMiB are worked out in size_t too and not in int.
constexpr size_t kMiB = 1u << 20;

// A secret beside the EPUB that an external entity or a ".." name would reach.
constexpr const char* kSecret = "secret.txt";

// Pads a real picture with zeros up to the size wanted, so the entry begins as a true PNG and yet
// deflates to very little. `bytes` has to exceed the size of sun.png, as a smaller number would
// cut the picture.
std::string Png(size_t bytes) {
    std::string png = SamplePicture("sun.png");
    png.resize(bytes, '\0');
    return png;
}

// One page for each picture, with page, manifest item and entry tied together by the number:
// picture 0 is p0.png, item i0 and the image of page 1. The pages make every picture one that the
// book really uses.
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

// Swaps the package document of an otherwise good EPUB, so the package is the only thing that can
// be refused. The book has no pages; a package that is to name one has to bring it along.
Entries WithPackage(const std::string& package) {
    Entries entries = Build(SimpleBook{});
    for (Entry& entry : entries)
        if (entry.name == "OEBPS/content.opf")
            entry.bytes = package;
    return entries;
}

// The two names are given apart because they need not agree: `name` is how the archive lists the
// picture, `href` how the page asks for it. In the ".." case each is a different path to the same
// file outside.
Entries WithEntry(const std::string& name, const std::string& href) {
    SimpleBook book;
    book.bodies = {"<img src=\"" + href + "\" alt=\"\"/>"};
    book.extra = {{name, SamplePicture("sun.png")}};
    return Build(book);
}

// Lets a test put a DOCTYPE of its own before a package: XML allows a declaration only at the very
// start, so the one Package() writes has to go. The text must have a declaration, as everything up
// to its end is cut away.
std::string WithoutDeclaration(const std::string& xml) {
    return xml.substr(xml.find("?>") + 2);
}

// Nine levels of entities, each made of ten references to the level below: lol1 stands for 10
// words, lol2 for 100, and lol9 for a thousand million, about 3 GB of text from a document of a
// few hundred bytes. An importer that expanded it would run out of memory long before it could
// refuse.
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
    // Where a header keeps the length of its entry's name, the name itself and the uncompressed
    // size, counted from the signature. The local and the central header order these fields alike
    // but at different offsets.
    struct Header {
        std::string_view signature;
        size_t nameLength, name, uncompressedSize;
    };
    // Both kinds must be changed: a reader may take the size from either, and two that disagree
    // could be refused as an inconsistent archive, which is not what the test is after.
    for (const Header header :
         {Header{"PK\x03\x04", 26, 30, 22}, Header{"PK\x01\x02", 28, 46, 24}}) {
        for (size_t at = bytes.find(header.signature); at != std::string::npos;
             at = bytes.find(header.signature, at + 4)) {
            // Zip numbers are little-endian. The casts to unsigned keep a byte above 127 from
            // turning negative before the two are joined.
            const size_t length = static_cast<unsigned char>(bytes[at + header.nameLength]) |
                                  static_cast<unsigned char>(bytes[at + header.nameLength + 1])
                                      << 8;
            // Skips other entries' headers, and also chance matches of the signature inside
            // compressed data.
            if (bytes.compare(at + header.name, length, entry) != 0)
                continue;
            // Writes the lowest byte first: 1000, which is 0x3E8, becomes E8 03 00 00. The file
            // keeps its length, so no other offset in the archive moves.
            for (int i = 0; i < 4; ++i)
                bytes[at + header.uncompressedSize + i] = static_cast<char>(size >> (8 * i));
        }
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One EPUB to be refused. `write` makes the file when its test runs, so the large archives are not
// all held in memory at once; it is a std::function because one of the lambdas captures a value.
struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> write;
    // Looked for anywhere in the error line, so it may be just a part of it: where it ends in "(",
    // the XML parser's own words follow, and the test does not depend on them.
    const char* reason; // after "not a readable EPUB: "
};

void Zip(const fs::path& file, const Entries& entries) {
    WriteZip(file, entries);
}

SimpleBook OnePage(const std::string& body) {
    SimpleBook book;
    book.bodies = {body};
    return book;
}

// The same swap for the container: the package and all else stay good, so the reason given must be
// the container's.
Entries WithContainer(const std::string& container) {
    Entries entries = Build(SimpleBook{});
    for (Entry& entry : entries)
        if (entry.name == "META-INF/container.xml")
            entry.bytes = container;
    return entries;
}

// The entry encrypted with a password, as a zip archive may hold it.
void EncryptEntry(const fs::path& file, const std::string& name) {
    // Opens the finished archive again, as libzip encrypts an entry when the changed archive is
    // closed. ASSERT leaves only this function, not the test that called it, and may be used here
    // because the function returns nothing.
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                      "password"),
              0);
    ASSERT_EQ(zip_close(archive), 0);
}

// What a shop's copy protection leaves in an EPUB: its documents encrypted, listed in
// encryption.xml; `algorithm` says how.
Entries WithEncryption(const std::string& algorithm) {
    Entries entries = Build(OnePage("<p>Locked</p>"));
    // The page's own bytes stay plain; it is merely listed as encrypted. So the refusal rests on
    // the listing and its algorithm alone, and where the algorithm is one of those for fonts, the
    // page's text can still be read.
    entries.push_back(
        {"META-INF/encryption.xml",
         "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:"
         "container\" xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
         "<enc:EncryptionMethod Algorithm=\"" +
             algorithm +
             "\"/><enc:CipherData><enc:CipherReference URI=\"OEBPS/page1.xhtml\"/>"
             "</enc:CipherData></enc:EncryptedData></encryption>"});
    return entries;
}

std::vector<Hostile> HostileBooks() {
    // The EPUB lies in the folder "in" and the secret one level above it, so from the import's
    // working folder this path leads straight to the secret.
    const std::string secret = std::string("../") + kSecret;
    return {
        // The container and its package, each wrong as it can be, in words a reader knows.
        {"NoZip", [](const fs::path& f) { std::ofstream(f) << "PK but no zip"; },
         "it is not a zip archive, as every EPUB is"},
        {"CutShort",
         [](const fs::path& f) {
             // A zip keeps its list of entries at the end, so the half that remains has entries
             // but no list of them.
             Zip(f, Build(OnePage("<p>Whole</p>")));
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "the zip archive is cut short (its list of entries is missing)"},
        {"NoContainer", [](const fs::path& f) { Zip(f, {Mimetype()}); },
         "it has no META-INF/container.xml, the file that says where its contents are"},
        {"BrokenContainer", [](const fs::path& f) { Zip(f, WithContainer("<container><root")); },
         "META-INF/container.xml is not well-formed XML ("},
        {"NoRootfile",
         [](const fs::path& f) { Zip(f, WithContainer("<container><rootfiles/></container>")); },
         "META-INF/container.xml names no package document (the file that lists the book's "
         "contents)"},
        {"PackageNotThere",
         [](const fs::path& f) {
             // Borrows the text of a well-formed container that points to another name, so that
             // nothing but the target is wrong.
             Entries entries = WithContainer(Container("OEBPS/gone.opf").bytes);
             Zip(f, entries);
         },
         "the package document OEBPS/gone.opf, which META-INF/container.xml names, is not in the "
         "EPUB"},
        {"BrokenPackage", [](const fs::path& f) { Zip(f, WithPackage("<package><manifest>")); },
         "the package document OEBPS/content.opf is not well-formed XML ("},
        {"PackageOfSomethingElse",
         [](const fs::path& f) { Zip(f, WithPackage("<html><body/></html>")); },
         "the package document OEBPS/content.opf is not an EPUB package document"},
        {"NoSpine",
         [](const fs::path& f) {
             // Package() always writes a spine, here an empty one without attributes, so it is cut
             // out by its exact text. The next case keeps the empty element: no spine and a spine
             // that names nothing are reported differently.
             std::string package = Package("3.0", "", "", "");
             Zip(f, WithPackage(package.erase(package.find("<spine>"), strlen("<spine></spine>"))));
         },
         "the package document OEBPS/content.opf has no spine (the book's reading order)"},
        {"SpineOfNothing",
         [](const fs::path& f) { Zip(f, WithPackage(Package("3.0", "", "", ""))); },
         "the package document OEBPS/content.opf has a spine (the book's reading order) that names "
         "nothing the EPUB holds"},
        {"SpineOfMissingDocuments",
         [](const fs::path& f) { Zip(f, WithPackage(Package("3.0", "", "", ItemRef("gone")))); },
         "has a spine (the book's reading order) that names nothing the EPUB holds"},
        {"EncryptedEntry",
         [](const fs::path& f) {
             // The archive is written first and then changed in place. Its list of entries stays
             // readable, so the message can name the page that is locked.
             Zip(f, Build(OnePage("<p>Locked</p>")));
             EncryptEntry(f, "OEBPS/page1.xhtml");
         },
         "OEBPS/page1.xhtml is encrypted with a password"},
        {"CopyProtected",
         [](const fs::path& f) {
             Zip(f, WithEncryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc"));
         },
         "it is copy-protected (DRM): OEBPS/page1.xhtml is encrypted; only an EPUB without DRM can "
         "be read"},
        {"DotDotName",
         [=](const fs::path& f) {
             // From OEBPS, two steps up lead out of the archive to "../secret.txt", which does
             // exist, so a reader that followed the name would find something. The string is
             // captured by value, since the lambda outlives this function.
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
             // The entity is used in the title, where a parser that loaded it would put the secret
             // into the book. The refusal comes at its declaration, before it matters what it
             // refers to.
             Zip(f, WithPackage(
                        "<?xml version=\"1.0\"?><!DOCTYPE package [<!ENTITY x SYSTEM "
                        "\"../" +
                        std::string(kSecret) + "\">]>" +
                        WithoutDeclaration(Package("3.0", "<dc:title>&x;</dc:title>", "", ""))));
         },
         "the package document OEBPS/content.opf: it declares entities of its own"},
        {"ContainerEntity",
         [](const fs::path& f) {
             // The entity is declared but never used, and stands for one harmless letter: the
             // declaration alone is enough for a refusal.
             Zip(f, {Mimetype(),
                     {"META-INF/container.xml",
                      "<?xml version=\"1.0\"?><!DOCTYPE container [<!ENTITY x \"y\">]>"
                      "<container/>"}});
         },
         "META-INF/container.xml: it declares entities of its own"},
        {"ExternalDtd",
         [](const fs::path& f) {
             // Here the declaration is a parameter entity, which pulls in an outside file while
             // the DOCTYPE is still being read, without any reference in the body.
             Zip(f, WithPage("<?xml version=\"1.0\"?><!DOCTYPE html [<!ENTITY % d SYSTEM "
                             "\"file:///etc/hostname\"> %d;]><html><body><p>x</p></body></html>"));
         },
         "it declares entities of its own"},
        {"DocumentBomb",
         [](const fs::path& f) { Zip(f, WithPage(Xhtml(std::string(5 * kMiB, ' ')))); },
         "OEBPS/page1.xhtml inflates to more than 4 MiB"},
        {"DocumentBombThatLies",
         [](const fs::path& f) {
             // The archive states 1000 bytes for a page of 64 MiB, so the bound of 4 MiB has to
             // hold for what really comes out of the inflater and not for what the header
             // promises. The size is changed last, as it needs the finished file.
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
             // An empty book has four entries already, so these make 10,004; being empty, they
             // reach the bound on the count without nearing the one on size.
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
             // Each word takes two bytes, so this makes 4 MiB less 2048 bytes, which leaves room
             // for the page's markup below the 4 MiB bound. Six such pages hold about 12.6 million
             // words.
             for (size_t i = 0; i < 2 * kMiB - 1024; ++i)
                 words += "a ";
             book.bodies.assign(6, "<p>" + words + "</p>");
             Zip(f, Build(book));
         },
         "its text has more words than a book holds"},
    };
}

// Prints the name alone; the default would dump the bytes of the struct, the std::function among
// them.
void PrintTo(const Hostile& book, std::ostream* out) {
    *out << book.name;
}

class HostileEpub : public testing::TestWithParam<Hostile> {};

// Each case is checked four ways: exit status 1, the common opening of the message, the reason
// expected, and a folder that holds just what the test put there. Comparing the reason keeps an
// EPUB from passing because it was refused for something else.
TEST_P(HostileEpub, IsRefusedLeavingNothing) {
    const Hostile& hostile = GetParam();
    BookFiles files;
    const fs::path inner = files.Folder() / "in";
    // The EPUB gets a folder of its own so that ".." from there is still inside the temporary
    // folder, where a file written outside the import's folder would be noticed.
    fs::create_directories(inner);
    std::ofstream(files.Folder() / kSecret) << "the secret";
    const fs::path epub = inner / "book.epub";
    hostile.write(epub);

    const ToolResult imported = RunToolIn(inner, "import book.epub");
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.errors.rfind("tovaleen-tool import: not a readable EPUB: ", 0), 0u)
        << imported.errors;
    EXPECT_NE(imported.errors.find(hostile.reason), std::string::npos) << imported.errors;
    // One line break, so one line in all. This also proves that a name with a line break in it
    // can't split the message: it is printed with "?" in that place.
    EXPECT_EQ(std::count(imported.errors.begin(), imported.errors.end(), '\n'), 1)
        << imported.errors;
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(files.Folder()))
        left.insert(fs::relative(entry.path(), files.Folder()).string());
    // Walks from the outer folder, so it finds leftovers both beside the EPUB and above it.
    EXPECT_EQ(left, (std::set<std::string>{"in", "in/book.epub", kSecret}));
}

// The names become the ends of the tests' names, so each must be unique and free of blanks and
// dashes.
INSTANTIATE_TEST_SUITE_P(Books, HostileEpub, testing::ValuesIn(HostileBooks()),
                         [](const auto& info) { return std::string(info.param.name); });

// Fonts obfuscated as EPUB 3 and Adobe's tools do hide nothing a page shows: no reason to refuse.
TEST(HostileEpubText, FontsObfuscatedAreNoCopyProtection) {
    // The listing names the page rather than a font, which makes the test stricter: the import has
    // to go by the algorithm, and the caption "Locked" proves that the page was read after all.
    for (const char* algorithm :
         {"http://www.idpf.org/2008/embedding", "http://ns.adobe.com/pdf/enc#RC"}) {
        BookFiles files;
        WriteZip(files.Folder() / "fonts.epub", WithEncryption(algorithm));
        const ToolResult imported = RunToolIn(files.Folder(), "import fonts.epub");
        EXPECT_EQ(imported.status, 0) << algorithm << ": " << imported.errors;
        EXPECT_NE(ReadFile(files.Folder() / "fonts/fonts.ubk").find("#CAPTION Locked\n"),
                  std::string::npos);
    }
}

// An SVG that takes long to draw is given up at the drawing's time bound: its page keeps its
// text without the picture, the import says why, and nothing of the drawing is left. After two
// such, an EPUB's other SVGs are not drawn at all, so that many can't hold the import up.
TEST(HostileEpubPicture, AnSvgThatTakesTooLongToDrawIsGivenUp) {
    BookFiles files;
    SimpleBook book;
    // Three colours give three different files. With equal bytes they would be one picture under
    // three names, and the count of slow ones could not be tested.
    const char* colours[] = {"#c00", "#0c0", "#00c"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "slow" + std::to_string(i + 1);
        book.bodies.push_back("<img src=\"" + name + ".svg\" alt=\"\"/><p>Dots</p>");
        book.extraManifest += Item(name, name + ".svg", "image/svg+xml");
        book.extra.push_back({"OEBPS/" + name + ".svg", SlowSvg(colours[i])});
    }
    // A page after the slow ones shows that the import goes on to the end of the book once drawing
    // is given up.
    book.bodies.push_back("<p>After</p>");
    WriteZip(files.Folder() / "slow.epub", Build(book));

    const ToolResult imported = RunToolIn(files.Folder(), "import slow.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    // The seconds come from imagekit's own constant, so the test still holds when the bound is
    // changed.
    const std::string tooLong = "could not be converted to PNG: the SVG takes longer than " +
                                std::to_string(imagekit::kSvgDrawingSeconds) + " s to draw";
    const std::string warning = "tovaleen-tool import: warning: the picture OEBPS/";
    // The whole text is compared, so the order counts: two SVGs run into the bound, and the third
    // is reported with a reason of its own, not as slow. At most two bounds of time are spent on
    // the book.
    EXPECT_EQ(imported.errors,
              warning + "slow1.svg " + tooLong + "; its page has no picture\n" + warning +
                  "slow2.svg " + tooLong + "; its page has no picture\n" + warning +
                  "slow3.svg is an SVG left undrawn: 2 of the EPUB's SVG pictures took too long "
                  "to draw already; its page has no picture\n");
    const std::string text = ReadFile(files.Folder() / "slow/slow.ubk");
    EXPECT_NE(text.find("#PAGE 3\n#IMAGE \n#CAPTION Dots\n#PAGE 4\n#IMAGE \n#CAPTION After\n"),
              std::string::npos)
        << text;
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(files.Folder()))
        left.insert(fs::relative(entry.path(), files.Folder()).string());
    // No PNG begun and no temporary file remains, in the book's folder or beside it.
    EXPECT_EQ(left, (std::set<std::string>{"slow.epub", "slow", "slow/slow.ubk",
                                           "slow/.tovaleen-import"}));
}

// A word longer than the loader's longest line is parted into pieces the book holds, none of
// it lost: the book loads.
TEST(HostileEpubText, AWordBeyondTheLoadersLineIsParted) {
    BookFiles files;
    SimpleBook book;
    // Ten letters more than 1 MiB, so the word can't fit on one line even without the "#CAPTION "
    // before it.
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
        // Adds up over all caption lines, since the pieces may be spread over more than one. No
        // other word of the page has a "w", so the sum equals the word's length only if no letter
        // was lost or doubled.
        if (line.rfind("#CAPTION ", 0) == 0)
            ws += static_cast<size_t>(std::count(line.begin(), line.end(), 'w'));
    }
    EXPECT_LT(longest, kMiB) << "the loader's longest line";
    EXPECT_EQ(ws, word.size());
    // The short word still follows as a word of its own, parted by a colon, and ends its line: the
    // text after the long word is kept.
    EXPECT_NE(text.find(":end\n"), std::string::npos);
    const ToolResult checked = RunToolIn(files.Folder() / "long", "check long.ubk");
    EXPECT_EQ(checked.output, "long.ubk: loaded\n");
}

} // namespace
