// EPUB books come in whole: a page for every picture in reading order, every page's text on
// screens that show it, words in every script, SVG pages as pictures.

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <sstream>

#include "book/BookFixture.h"
#include "epub/PictureBooks.h"
#include "page/CaptionFit.h"
#include "support/RunTool.h"
#include "writer/WordSplit.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

struct Page {
    std::string picture;
    std::vector<std::string> words;
};

std::vector<Page> PagesOf(const std::string& book) {
    std::vector<Page> pages;
    std::istringstream lines(book);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#IMAGE ", 0) == 0)
            pages.push_back({line.substr(7), {}});
        else if (line.rfind("#CAPTION ", 0) == 0 && !pages.empty())
            pages.back().words = bookwriter::SplitWords(line.substr(9), ":");
    }
    return pages;
}

// Imports the EPUB made of `entries` as NAME.epub; the book's text.
std::string Imported(BookFiles& files, const std::string& name, const Entries& entries) {
    WriteZip(files.Folder() / (name + ".epub"), entries);
    const ToolResult imported = RunToolIn(files.Folder(), "import " + name + ".epub");
    EXPECT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(imported.errors, "");
    return ReadFile(files.Folder() / name / (name + ".ubk"));
}

std::string PagesPart(const std::string& book) {
    return book.substr(book.find("#PAGE 1\n"));
}

struct Layout {
    const char* name;
    Entries (*entries)();
    std::string pages;              // the book's pages, as written
    std::set<std::string> pictures; // the files of the book's folder besides the book
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class EpubLayout : public testing::TestWithParam<Layout> {};

TEST_P(EpubLayout, ImportsToThePagesPicturesAndWordsItHolds) {
    const Layout& layout = GetParam();
    BookFiles files;
    const std::string book = Imported(files, layout.name, layout.entries());
    EXPECT_EQ(PagesPart(book), layout.pages);
    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(files.Folder() / layout.name))
        if (entry.path().extension() != ".ubk" && entry.path().filename() != ".tovaleen-import")
            pictures.insert(entry.path().filename().string());
    EXPECT_EQ(pictures, layout.pictures);
    const ToolResult checked =
        RunToolIn(files.Folder() / layout.name, "check " + std::string(layout.name) + ".ubk");
    EXPECT_EQ(checked.output, std::string(layout.name) + ".ubk: loaded\n") << checked.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EpubLayout,
    testing::Values(Layout{"library",
                           LibraryBook,
                           PagesPart(kLibraryBookText),
                           {"logo.png", "p1.png", "p2.png"}},
                    Layout{"pandoc", PandocBook, kPandocPages, {"a.png", "b.png", "c.png"}},
                    // Ruby readings are left out; words part where each script's words part.
                    Layout{"scripts",
                           ScriptsBook,
                           "#PAGE 1\n#IMAGE \n#CAPTION 山路:を:登り:ながら、:こう:考え:た。\n"
                           "#PAGE 2\n#IMAGE \n#CAPTION ว่าว:สี:แดง:บิน:สูง\n"
                           "#PAGE 3\n#IMAGE \n#CAPTION 红色:的:风筝:飞得:很高。\n",
                           {}},
                    // The SVGs' titles, descriptions, metadata and drawn text are no caption.
                    Layout{"svg",
                           SvgPagesBook,
                           "#PAGE 1\n#IMAGE page1.png\n#CAPTION Under:the:wind\n"
                           "#PAGE 2\n#IMAGE art.png\n#CAPTION \n",
                           {"page1.png", "art.png"}},
                    Layout{"fixed",
                           FixedLayoutBook,
                           "#PAGE 1\n#IMAGE page1.png\n#CAPTION Page:1:text.\n"
                           "#PAGE 2\n#IMAGE page2.png\n#CAPTION Page:2:text.\n"
                           "#PAGE 3\n#IMAGE page3.png\n#CAPTION Page:3:text.\n",
                           {"page1.png", "page2.png", "page3.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed-layout page as an SVG document in the reading order, its picture one of the EPUB's:
// drawn with that picture, which it holds as data so that drawing it reads no file.
TEST(EpubSvgPage, IsDrawnWithThePicturesItNames) {
    BookFiles files;
    SimpleBook book;
    book.extraManifest =
        Item("page", "page.svg", "image/svg+xml") + Item("art", "images/art.png", "image/png");
    book.extraSpine = ItemRef("page");
    book.extra = {{"OEBPS/page.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                   "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"60\" height=\"40\">"
                   "<title>Page one</title><image width=\"60\" height=\"40\" "
                   "xlink:href=\"images/art.png\"/><text x=\"2\" y=\"38\">Drawn</text></svg>"},
                  {"OEBPS/images/art.png", ColourPng(60, 40, Qt::red)}};
    const std::string text = Imported(files, "fixed", Build(book));
    EXPECT_EQ(PagesPart(text), "#PAGE 1\n#IMAGE page.png\n#CAPTION \n");
    const QImage page(QString::fromStdString((files.Folder() / "fixed/page.png").string()));
    ASSERT_EQ(page.size(), QSize(60, 40));
    EXPECT_EQ(page.pixelColor(30, 5), QColor(Qt::red));
}

// A text longer than a screen goes on to pages that each fit the reader's first view, with the
// same picture, ending at a sentence's end; no word is lost or repeated.
TEST(EpubLongText, GoesOnToPagesThatEachFitTheScreen) {
    struct Case {
        const char* name;
        std::string body;
        std::string picture; // of every page; empty for none
        std::string words;
        bool sentences; // each page but the last ends a sentence
    };
    const std::string chapter = Sentences(250, 8);
    const std::string painting = Sentences(60, 10, "paint");
    // No sentence end at all, and a word wider than the screen.
    const std::string unbroken = std::string(120, 'W') + " " + Sentences(1, 400, "run");
    const Case cases[] = {
        {"chapter", "<h2>Chapter one</h2><p>" + chapter + "</p>", "", "Chapter one " + chapter,
         true},
        {"painting", "<p>" + Img("big.png") + "</p><p>" + painting + "</p>", "big.png", painting,
         true},
        {"unbroken", "<p>" + unbroken + "</p>", "", unbroken, false},
    };
    for (const Case& c : cases) {
        BookFiles files;
        SimpleBook book;
        book.bodies = {c.body};
        book.extraManifest = Item("big", "big.png", "image/png");
        book.extra = {{"OEBPS/big.png", ColourPng(1600, 1200, Qt::darkCyan)}};
        const std::vector<Page> pages = PagesOf(Imported(files, c.name, Build(book)));
        ASSERT_GT(pages.size(), 2u) << c.name;
        std::vector<std::string> all;
        for (size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            EXPECT_EQ(page.picture, c.picture) << c.name << " page " << i + 1;
            EXPECT_EQ(WordsOnFirstView(page.words, !page.picture.empty()), page.words.size())
                << c.name << " page " << i + 1 << " runs past its screen";
            ASSERT_FALSE(page.words.empty()) << c.name << " page " << i + 1;
            if (c.sentences && i + 1 < pages.size()) {
                EXPECT_EQ(page.words.back().back(), '.') << c.name << " page " << i + 1;
            }
            all.insert(all.end(), page.words.begin(), page.words.end());
        }
        EXPECT_EQ(all, bookwriter::SplitWords(c.words, " ")) << c.name;
    }
}

// A page with a picture keeps 40 % of the page area for it: it holds fewer lines than a page
// of text alone, and each page takes as many words as its screen shows.
TEST(EpubLongText, PagesWithAPictureHoldFewerLines) {
    EXPECT_EQ(CaptionLinesOnFirstView(false), 7);
    EXPECT_EQ(CaptionLinesOnFirstView(true), 3);
    const std::vector<std::string> words = bookwriter::SplitWords(Sentences(40, 10), " ");
    const size_t withPicture = WordsOnFirstView(words, true);
    const size_t alone = WordsOnFirstView(words, false);
    EXPECT_LT(withPicture, alone);
    EXPECT_LT(alone, words.size());
    const std::vector<std::string> shown(words.begin(), words.begin() + static_cast<long>(alone));
    EXPECT_EQ(WordsOnFirstView(shown, false), alone);
    const std::vector<std::string> oneMore(words.begin(),
                                           words.begin() + static_cast<long>(alone + 1));
    EXPECT_EQ(WordsOnFirstView(oneMore, false), alone);
}

} // namespace
