// tovaleen-tool import: good EPUBs become books that check loads whole; hostile ones are
// refused, leaving nothing behind.

#include <gtest/gtest.h>

#include <QImage>
#include <ctime>
#include <set>

#include "book/BookFixture.h"
#include "epub/EpubBooks.h"
#include "epub/PictureBooks.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

// Names everything under the folder by its path relative to that folder, subfolders and dot files
// included. Comparing the whole set therefore catches a file too many as well as one missing, and
// since a set is sorted, the order in which the directory lists its entries does not matter.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// One row of the GoodEpub tests. `name` names the EPUB, the folder the import makes from it, the
// .ubk inside that folder and the test itself, so it must be unique and hold nothing but letters,
// digits and underscores, which is what GoogleTest takes in a test's name.
struct GoodBook {
    const char* name;
    // A function and not the entries themselves, so that a book's bytes are made only when its
    // test runs.
    Entries (*entries)();
    // The whole .ubk expected, compared byte for byte.
    const char* text;
    std::set<std::string> files; // of the book's folder
};

// GoogleTest finds this overload by the argument's type and shows a failing test's parameter with
// it; without it the struct would be printed as raw bytes.
void PrintTo(const GoodBook& book, std::ostream* out) {
    *out << book.name;
}

class GoodEpub : public testing::TestWithParam<GoodBook> {};

// Goes the whole way for one book: zip the entries, import the EPUB, compare the text and the
// files that result, then have `check` load the book. The import is asserted rather than expected,
// because without a book the later comparisons would only add noise.
TEST_P(GoodEpub, BecomesTheBookItHolds) {
    const GoodBook& good = GetParam();
    BookFiles files;
    const fs::path epub = files.Folder() / (std::string(good.name) + ".epub");
    WriteZip(epub, good.entries());

    const ToolResult imported = RunToolIn(files.Folder(), "import " + Quoted(epub.string()));
    ASSERT_EQ(imported.status, 0) << imported.errors;
    // A warning leaves the exit status at 0, so only empty errors show that nothing of the book
    // was dropped on the way.
    EXPECT_EQ(imported.errors, "");
    const fs::path folder = files.Folder() / good.name;
    EXPECT_EQ(ReadFile(folder / (std::string(good.name) + ".ubk")), good.text);
    EXPECT_EQ(FilesIn(folder), good.files);

    // Runs inside the book's folder with the bare file name, so that the line expected below opens
    // with "epub2.ubk" and not with the path of a temporary folder.
    const ToolResult checked =
        RunToolIn(folder, "check " + Quoted(std::string(good.name) + ".ubk"));
    EXPECT_EQ(checked.status, 0) << checked.output << checked.errors;
    EXPECT_EQ(checked.output, std::string(good.name) + ".ubk: loaded\n");
}

// Each file list names the .ubk, its pictures and .tovaleen-import, which the import leaves beside
// them. In epub3 the list also shows that a picture's name keeps its blank and its accented
// letter.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoodEpub,
    testing::Values(GoodBook{"epub2",
                             Epub2Book,
                             kEpub2BookText,
                             {"epub2.ubk", "kite.jpg", "boat.gif", ".tovaleen-import"}},
                    GoodBook{"epub3",
                             Epub3Book,
                             kEpub3BookText,
                             {"epub3.ubk", "drache é.png", "kite.jpg", "boat.gif", "moon.png",
                              "star.png", ".tovaleen-import"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the converted pictures by size and by single pixels, since encoded PNG bytes may differ
// from one encoder to another while the picture stays the same.
TEST(ImportEpub, ConvertsWebPAndSvgToPngAtTheirOwnSize) {
    BookFiles files;
    const fs::path epub = files.Folder() / "book.epub";
    WriteZip(epub, Epub3Book());
    ASSERT_EQ(RunToolIn(files.Folder(), "import " + Quoted(epub.string())).status, 0);

    // QImage reports a file it can't load as a null image of size 0 by 0, so asserting the size
    // also proves that the file loaded, and keeps the pixel reads below inside the picture.
    const QImage moon(QString::fromStdString((files.Folder() / "book/moon.png").string()));
    ASSERT_EQ(moon.size(), QSize(30, 20));
    EXPECT_EQ(moon.pixelColor(15, 10), QColor(0, 200, 0));
    const QImage star(QString::fromStdString((files.Folder() / "book/star.png").string()));
    ASSERT_EQ(star.size(), QSize(40, 20));
    // Two points tell a picture drawn in full from a plain fill: near the corner the star is red,
    // at its centre blue.
    EXPECT_EQ(star.pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(star.pixelColor(20, 10), QColor(0, 0, 255));

    // The WebP's page has an empty caption: it loads, and draws as its picture alone.
    const fs::path drawn = files.Folder() / "moon-page.png";
    // Page 6 is the page that shows the moon; its green, found again near the top edge of the
    // drawn page, proves that the converted file is the one the reader draws.
    const ToolResult rendered =
        RunToolIn(files.Folder() / "book", "render book.ubk --page 6 -o " + Quoted(drawn.string()));
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    const QImage page(QString::fromStdString(drawn.string()));
    EXPECT_EQ(page.pixelColor(320, 10), QColor(0, 200, 0));
}

// The longer side is brought to 2000 and the other follows in proportion: 8000 by 2000 is divided
// by 4, giving 2000 by 500.
TEST(ImportEpub, LargeSvgIsDrawnAtMost2000PixelsOnItsLongerSide) {
    BookFiles files;
    SimpleBook book;
    book.bodies = {"<img src=\"wide.svg\" alt=\"\"/>"};
    book.extraManifest = Item("wide", "wide.svg", "image/svg+xml");
    book.extra = {{"OEBPS/wide.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8000\" "
                                     "height=\"2000\"><rect width=\"8000\" height=\"2000\" "
                                     "fill=\"#00f\"/></svg>"}};
    WriteZip(files.Folder() / "wide.epub", Build(book));
    ASSERT_EQ(RunToolIn(files.Folder(), "import wide.epub").status, 0);
    const QImage wide(QString::fromStdString((files.Folder() / "wide/wide.png").string()));
    EXPECT_EQ(wide.size(), QSize(2000, 500));
}

// Drawing an SVG reads no file: one that names another file is not drawn.
TEST(ImportEpub, SvgThatNamesOtherFilesIsNotDrawn) {
    BookFiles files;
    // The file exists and is a good picture, so a refusal can't be put down to a missing file.
    // Seen from the folder "peek" that the import makes, "../secret.png" is exactly this file.
    files.Write("secret.png", SamplePicture("sun.png"));
    SimpleBook book;
    book.bodies = {"<img src=\"peek.svg\" alt=\"\"/><p>Peek</p>"};
    book.extraManifest = Item("peek", "peek.svg", "image/svg+xml");
    book.extra = {{"OEBPS/peek.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"9\" "
                                     "height=\"9\"><image width=\"9\" height=\"9\" "
                                     "xlink:href=\"../secret.png\"/></svg>"}};
    WriteZip(files.Folder() / "peek.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import peek.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    // The import still succeeds: a picture that can't be drawn costs the page its picture, not the
    // book. Comparing the whole of the errors also shows that there is one warning and no more.
    EXPECT_EQ(imported.errors, "tovaleen-tool import: warning: the picture OEBPS/peek.svg is an "
                               "SVG that needs other files to be drawn; its page has no picture\n");
    // A page without a picture keeps its #IMAGE line, with nothing after the blank.
    EXPECT_NE(ReadFile(files.Folder() / "peek/peek.ubk").find("#IMAGE \n#CAPTION Peek\n"),
              std::string::npos);
    // No peek.png, not even an empty one, and no copy of the file that the SVG names.
    EXPECT_EQ(FilesIn(files.Folder() / "peek"),
              (std::set<std::string>{"peek.ubk", ".tovaleen-import"}));
}

// An SVG is bounded by the time its drawing takes, not by how many parts it has: one of many
// small parts, quick to draw, is drawn.
TEST(ImportEpub, SvgOfManyQuickPartsIsDrawn) {
    BookFiles files;
    // All circles share one centre and a radius of 5 in a picture 20 wide, so each covers few
    // pixels and the whole is quick to draw in spite of its 10,000 parts.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">";
    for (int i = 0; i < 10000; ++i)
        svg += "<circle cx=\"10\" cy=\"10\" r=\"5\" fill=\"#00f\" fill-opacity=\"0.1\"/>";
    svg += "</svg>";
    SimpleBook book;
    book.bodies = {"<img src=\"dots.svg\" alt=\"\"/><p>Dots</p>"};
    book.extraManifest = Item("dots", "dots.svg", "image/svg+xml");
    book.extra = {{"OEBPS/dots.svg", svg}};
    WriteZip(files.Folder() / "dots.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import dots.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(imported.errors, "");
    const std::string text = ReadFile(files.Folder() / "dots/dots.ubk");
    EXPECT_NE(text.find("#IMAGE dots.png\n#CAPTION Dots\n"), std::string::npos) << text;
    const QImage dots(QString::fromStdString((files.Folder() / "dots/dots.png").string()));
    // Ten thousand layers of a tenth's blue are blue, to a few levels of rounding.
    const QColor middle = dots.pixelColor(10, 10);
    // Each layer leaves nine tenths of what was below it, so after 10,000 layers nothing of the
    // background should remain. Rounding to whole levels can stall that fade a little above zero,
    // hence the bound of 8 for red and green.
    EXPECT_TRUE(middle.red() < 8 && middle.green() < 8 && middle.blue() == 255)
        << middle.name().toStdString();
    // This pixel lies some 12 units from the centre, outside the radius of 5, so it shows the
    // background: where the SVG paints nothing, the PNG is white.
    EXPECT_EQ(dots.pixelColor(1, 1), QColor(255, 255, 255));
}

// A document nested deeper than the parsers go keeps what lies above, and says so.
TEST(ImportEpub, ADocumentNestedTooDeepSaysWhatIsLeftOut) {
    BookFiles files;
    SimpleBook book;
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep = "<div>" + deep + "</div>";
    // The 300 opening tags take 1500 characters and the closing ones 1800, so the middle, 1650,
    // falls 150 characters into the closing tags, which is just after the 25th. The word thus sits
    // between whole tags and still inside 275 divs, beyond the bound of 256.
    deep.insert(deep.size() / 2, "Deep");
    book.bodies = {"<p>Top</p>" + deep, "<p>Second</p>"};
    WriteZip(files.Folder() / "deep.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import deep.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(imported.errors, "tovaleen-tool import: warning: OEBPS/page1.xhtml nests its "
                               "elements deeper than 256; what lies deeper is left out\n");
    const std::string text = ReadFile(files.Folder() / "deep/deep.ubk");
    // "Top" followed at once by page 2 shows both halves of the rule: the word that lies too deep
    // is gone, and the next document is not affected by it.
    EXPECT_NE(text.find("#CAPTION Top\n#PAGE 2\n#IMAGE \n#CAPTION Second\n"), std::string::npos)
        << text;
}

// What a page keeps of a document that is not quite what it should be.
TEST(ImportEpub, PagesOfUntidyDocuments) {
    BookFiles files;
    SimpleBook book;
    // Replaces the default metadata altogether: a title of blanks, a date that is no date and no
    // creator, so that each of the three header lines has to fall back on something.
    book.metadata = "<dc:title>  </dc:title><dc:date>once upon a time</dc:date>";
    book.bodies = {
        // Named characters of HTML, a script and a style, invalid UTF-8.
        "<p>Tom&amp;Jerry&#160;run<script>var x = 1;</script><style>p{}</style> fast "
        "\xff!</p>",
        // A picture the EPUB does not hold: a page without it, and a warning.
        "<img src=\"gone.png\" alt=\"\"/><p>Lost</p>",
        // Not well-formed: read as HTML.
        "<p>Open <b>tags<p>everywhere",
    };
    // A picture in the reading order: a page of it alone.
    book.extraManifest = Item("boat", "boat.gif", "image/gif");
    // The spine names the GIF itself instead of a document that shows it. It follows the three
    // bodies, so it becomes page 4.
    book.extraSpine = ItemRef("boat");
    book.extra = {{"OEBPS/boat.gif", SamplePicture("boat.gif")}};
    WriteZip(files.Folder() / "Untidy Book.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import 'Untidy Book.epub'");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_NE(imported.errors.find("gone.png, which the EPUB does not hold"), std::string::npos)
        << imported.errors;
    const std::string text = ReadFile(files.Folder() / "Untidy Book/Untidy Book.ubk");
    const std::time_t now = std::time(nullptr);
    // The import puts the current day where the book's date can't be read. A tm counts its months
    // from 0 and its years from 1900, so 4 March 2020 is held as 4, 2 and 120 and must come out as
    // 4/3/2020.
    const std::tm today = *std::localtime(&now);
    // The comparison takes everything before #PAGES, so an additional header line would fail it
    // too. The title comes from the name of the EPUB file, the author becomes "Unknown".
    EXPECT_EQ(text.substr(0, text.find("#PAGES")),
              "#TITLE Untidy Book\n#AUTHOR Unknown\n#REVDATE " + std::to_string(today.tm_mday) +
                  "/" + std::to_string(today.tm_mon + 1) + "/" +
                  std::to_string(today.tm_year + 1900) + "\n");
    // Words are joined by colons. The no-break space parts words as a blank does, script and style
    // add nothing, the ampersand stays inside its word, and the invalid byte 0xFF becomes U+FFFD,
    // whose three bytes are spelled out here.
    EXPECT_NE(text.find("#IMAGE \n#CAPTION Tom&Jerry:run:fast:\xEF\xBF\xBD!\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("#IMAGE \n#CAPTION Lost\n"), std::string::npos) << text;
    // The unclosed tags still give all three words, in order. The picture's own page follows with
    // an empty #CAPTION, and the `check` below proves that the loader accepts that.
    EXPECT_NE(text.find("#CAPTION Open:tags:everywhere\n#PAGE 4\n#IMAGE boat.gif\n#CAPTION \n"),
              std::string::npos)
        << text;
    EXPECT_EQ(RunToolIn(files.Folder() / "Untidy Book", "check 'Untidy Book.ubk'").status, 0);
}

// The same picture under two names, and one picture on two pages, is one file of the book; a
// picture of the same size beside it stays a picture of its own.
TEST(ImportEpub, TheSamePictureIsOneFile) {
    BookFiles files;
    SimpleBook book;
    book.bodies = {"<img src=\"kite.jpg\" alt=\"\"/><p>One</p>",
                   "<img src=\"again/kite.jpg\" alt=\"\"/><p>Two</p>",
                   "<img src=\"kite.jpg\" alt=\"\"/><p>Three</p>",
                   "<img src=\"other.jpg\" alt=\"\"/><p>Four</p>"};
    std::string other = SamplePicture("kite.jpg");
    // Flips one bit near the end, so this picture has the length and nearly all the bytes of
    // kite.jpg. Telling them apart takes a comparison of contents; size alone would merge them.
    other[other.size() - 3] = static_cast<char>(other[other.size() - 3] ^ 1);
    book.extra = {{"OEBPS/kite.jpg", SamplePicture("kite.jpg")},
                  {"OEBPS/again/kite.jpg", SamplePicture("kite.jpg")},
                  {"OEBPS/other.jpg", other}};
    book.extraManifest = Item("k1", "kite.jpg", "image/jpeg") +
                         Item("k2", "again/kite.jpg", "image/jpeg") +
                         Item("o", "other.jpg", "image/jpeg");
    WriteZip(files.Folder() / "kites.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import kites.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    // The archive holds three picture files, but two of them have equal bytes: four pages, two
    // pictures.
    EXPECT_NE(imported.output.find("4 pages, 2 pictures"), std::string::npos) << imported.output;
    EXPECT_EQ(FilesIn(files.Folder() / "kites"),
              (std::set<std::string>{"kites.ubk", "kite.jpg", "other.jpg", ".tovaleen-import"}));
    const std::string text = ReadFile(files.Folder() / "kites/kites.ubk");
    for (const char* page :
         {"#IMAGE kite.jpg\n#CAPTION One\n", "#IMAGE kite.jpg\n#CAPTION Two\n",
          "#IMAGE kite.jpg\n#CAPTION Three\n", "#IMAGE other.jpg\n#CAPTION Four\n"})
        EXPECT_NE(text.find(page), std::string::npos) << page << " in\n" << text;
    // The changed byte survives, so the JPEG was copied as it is and not encoded anew.
    EXPECT_EQ(ReadFile(files.Folder() / "kites/other.jpg"), other);
}

// Characters XML lets through that break a line on the page or show nothing there (the line and
// paragraph separators, NEL, DEL) part words as blanks do: none reaches #TITLE or #CAPTION.
TEST(ImportEpub, SeparatorsAndControlsInTheTextPartWords) {
    BookFiles files;
    SimpleBook book;
    // The references stand for U+2028, U+0085 and U+007F. The last one ends the title, which shows
    // that a separator with no word after it leaves no blank behind.
    book.metadata = "<dc:title>Kite&#x2028;flies&#x85;high&#x7F;</dc:title>";
    book.bodies = {"<p>Up&#x2029;it&#x85;goes&#x7F;</p>"};
    WriteZip(files.Folder() / "kite.epub", Build(book));
    const ToolResult imported = RunToolIn(files.Folder(), "import kite.epub");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    const std::string text = ReadFile(files.Folder() / "kite/kite.ubk");
    // A search backwards that may start only at position 0 is a test for how the text begins. The
    // title joins its words with blanks, the caption below with colons.
    EXPECT_EQ(text.rfind("#TITLE Kite flies high\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n#CAPTION Up:it:goes\n"), std::string::npos) << text;
}

TEST(ImportEpub, ExistingBookIsWrittenOverOnlyWithForce) {
    BookFiles files;
    WriteZip(files.Folder() / "kite.epub", Epub2Book());
    // The folder "shelf" does not exist yet: the first import has to make it, and the name of the
    // .ubk is free of the EPUB's own.
    const fs::path out = files.Folder() / "shelf" / "mine.ubk";
    const std::string import = "import kite.epub -o " + Quoted(out.string());
    ASSERT_EQ(RunToolIn(files.Folder(), import).status, 0);
    EXPECT_EQ(ReadFile(out), kEpub2BookText);

    // The same command again. Status 1 marks an import that failed, as opposed to 2 for a command
    // line that can't be understood.
    const ToolResult refused = RunToolIn(files.Folder(), import);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "tovaleen-tool import: " + out.string() +
                                  " already exists; --force writes over it\n");

    ASSERT_EQ(RunToolIn(files.Folder(), import + " --force").status, 0);
    // Pictures are never written over: the second import's take free names.
    EXPECT_EQ(FilesIn(out.parent_path()),
              (std::set<std::string>{"mine.ubk", "kite.jpg", "boat.gif", "kite_2.jpg", "boat_2.gif",
                                     ".tovaleen-import"}));
}

// A link in a shared folder could point anywhere: the book goes only into a real folder.
TEST(ImportEpub, RefusesAnOutputFolderThatIsALink) {
    BookFiles files;
    WriteZip(files.Folder() / "kite.epub", Epub2Book());
    fs::create_directories(files.Folder() / "elsewhere");
    // The link is named "kite" because that is the folder an import of kite.epub would make. The
    // first command reaches it by that default, the second by an explicit -o; both must be stopped
    // with the same message.
    fs::create_directory_symlink(files.Folder() / "elsewhere", files.Folder() / "kite");
    for (const char* import : {"import kite.epub", "import kite.epub -o kite/mine.ubk"}) {
        const ToolResult refused = RunToolIn(files.Folder(), import);
        EXPECT_EQ(refused.status, 1) << import;
        EXPECT_EQ(refused.errors,
                  "tovaleen-tool import: kite is a symbolic link; a book goes into a real folder\n")
            << import;
        // Looks at the link's target: a file written through the link would have landed there.
        EXPECT_TRUE(fs::is_empty(files.Folder() / "elsewhere")) << import;
    }
}

TEST(ImportEpub, UsageErrors) {
    BookFiles files;
    // No EPUB, two EPUBs, an -o without its path, and an unknown option. None of the named files
    // exists, so status 2 also shows that the arguments are judged before any file is looked for.
    for (const char* arguments :
         {"import", "import a.epub b.epub", "import a.epub -o", "import --strange a.epub"})
        EXPECT_EQ(RunToolIn(files.Folder(), arguments).status, 2) << arguments;
    const ToolResult missing = RunToolIn(files.Folder(), "import missing.epub");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors, "tovaleen-tool import: no such file: missing.epub\n");
}

} // namespace

namespace {

// The good fixtures are good: the EPUB validator finds nothing wrong with them.
TEST(EpubFixtures, PassTheEpubValidator) {
    // Debian's epubcheck is a jar, run by java where the system does not run jars itself.
    const ToolRun jar = RunShell("readlink -f \"$(command -v epubcheck)\"");
    // The test is skipped, not failed, where the tool or java is absent. The check for empty
    // output is needed as well, because the next step removes the last character.
    if (jar.status != 0 || jar.output.empty() || RunShell("command -v java").status != 0)
        GTEST_SKIP() << "epubcheck is not installed";
    // Drops the line break that ends readlink's output; inside the quotes it would become part of
    // the path.
    const std::string epubcheck =
        "java -jar " + Quoted(jar.output.substr(0, jar.output.size() - 1));
    BookFiles files;
    // More books than GoodEpub imports: the fixtures of other tests are held to the same standard.
    // As there, functions stand for the entries, so each book is made in its own turn.
    const std::pair<const char*, Entries (*)()> books[] = {
        {"epub2", Epub2Book},      {"epub3", Epub3Book},     {"library", LibraryBook},
        {"pandoc", PandocBook},    {"scripts", ScriptsBook}, {"svg", SvgPagesBook},
        {"fixed", FixedLayoutBook}};
    for (const auto& [name, entries] : books) {
        const fs::path epub = files.Folder() / (std::string(name) + ".epub");
        WriteZip(epub, entries());
        // The validator's messages may go to either stream; joining them puts its findings into
        // the failure message.
        const ToolRun checked = RunShell(epubcheck + " -q " + Quoted(epub.string()) + " 2>&1");
        EXPECT_EQ(checked.status, 0) << name << ":\n" << checked.output;
    }
}

} // namespace
