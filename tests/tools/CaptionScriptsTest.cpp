// Captions in many scripts, rendered by tovaleen-tool and checked against an independent text
// renderer: every word of the multilingual sample book must be as wide in our caption as Pango
// (over HarfBuzz) draws it in the same font at the same pixel size, and right-to-left captions
// must start at the right.

#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "book/Book.h"
#include "book/BookFixture.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(TOVALEEN_SOURCE_DIR) / "books/multilingual/kite.ubk";
// The caption's word font: 20 points at the 96 dpi of the tool's drawing.
constexpr int kWordPixels = (200 * 96 + 360) / 720;
// Inked widths of the two renderers may differ by this much (hinting and rounding).
constexpr int kTolerance = 2;
// A pixel this dark is ink; the faint edges of antialiased strokes are not.
constexpr int kInkGrey = 200;
// Words on a caption line stand at least a 28-point blank apart; letters of one word are closer.
constexpr int kWordGap = 8;

struct Script {
    const char* language;
    // Tells the reference which fonts to prefer. The reader finds fonts by script, not by
    // language, so Urdu is drawn in the Arabic script's font.
    const char* languageTag;
    int page;
    bool rightToLeft;
};

const Script kScripts[] = {
    {"Hindi", "hi", 1, false},     {"Bengali", "bn", 2, false},  {"Tamil", "ta", 3, false},
    {"Thai", "th", 4, false},      {"Arabic", "ar", 5, true},    {"Urdu", "ar", 6, true},
    {"Hebrew", "he", 7, true},     {"Amharic", "am", 8, false},  {"Chinese", "zh-cn", 9, false},
    {"Japanese", "ja", 10, false}, {"Russian", "ru", 11, false}, {"Greek", "el", 12, false},
    {"English", "en", 13, false},
};

void PrintTo(const Script& script, std::ostream* out) {
    *out << script.language;
}

bool IsInk(QRgb pixel) {
    return qGray(pixel) < kInkGrey;
}

// Column ranges [first, last] of ink in the rows from `top` down, split where a run of blank
// columns is at least a word gap wide.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int top) {
    std::vector<std::pair<int, int>> runs;
    int blank = kWordGap;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = top; y < image.height() && !ink; ++y)
            ink = IsInk(image.pixel(x, y));
        if (!ink) {
            ++blank;
            continue;
        }
        if (blank >= kWordGap)
            runs.push_back({x, x});
        runs.back().second = x;
        blank = 0;
    }
    return runs;
}

int InkWidth(const QImage& image) {
    const auto runs = InkRuns(image, 0);
    return runs.empty() ? 0 : runs.back().second - runs.front().first + 1;
}

class CaptionScriptsTest : public testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        ASSERT_EQ(RunShell("command -v pango-view >/dev/null").status, 0)
            << "pango-view (Debian's pango1.0-tools) is needed as the reference renderer";
        Book book;
        platform::RecordingResponder quiet;
        platform::ScopedModalResponder scope(&quiet);
        ASSERT_EQ(book.Load(CString(kBook.string())), 1);
        const CStringArray& words = book.m_Pages.at(GetParam().page - 1).m_caption.m_words;
        for (int i = 0; i < words.GetSize(); ++i)
            m_words.push_back(words[i].str());
        const QImage picture(QString::fromStdString((kBook.parent_path() / "kite.png").string()));
        ASSERT_FALSE(picture.isNull());
        // The picture stands 5 pixels below the top; the caption is all that is drawn below it.
        m_belowPicture = 5 + picture.height();
    }

    QImage Rendered(int highlight) {
        const std::string out = (m_files.Folder() / "page.png").string();
        const ToolRun run = RunTool("render " + Quoted(kBook.string()) + " --page " +
                                    std::to_string(GetParam().page) + " --highlight " +
                                    std::to_string(highlight) + " -o " + Quoted(out));
        EXPECT_EQ(run.status, 0);
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    // The word as Pango draws it with the caption's font request and size.
    QImage Reference(const std::string& word) {
        const std::string text = m_files.Write("word.txt", word);
        const std::string out = (m_files.Folder() / "word.png").string();
        const ToolRun run = RunShell("pango-view --no-display -q --dpi=96 --hinting=full "
                                     "--margin=10 --language=" +
                                     std::string(GetParam().languageTag) + " --font='Arial " +
                                     std::to_string(kWordPixels) + "px' -o " + Quoted(out) + " " +
                                     Quoted(text) + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    BookFiles m_files;
    std::vector<std::string> m_words;
    int m_belowPicture = 0;
};

TEST_P(CaptionScriptsTest, EveryWordIsAsWideAsTheReferenceDrawsIt) {
    const QImage page = Rendered(-1);
    const auto runs = InkRuns(page, m_belowPicture);
    ASSERT_EQ(runs.size(), m_words.size()) << "one run of ink per word";
    for (size_t i = 0; i < m_words.size(); ++i) {
        // Word 0 of a right-to-left caption is the rightmost.
        const auto run = runs[GetParam().rightToLeft ? runs.size() - 1 - i : i];
        const int ours = run.second - run.first + 1;
        const int reference = InkWidth(Reference(m_words[i]));
        EXPECT_NEAR(ours, reference, kTolerance) << "word " << i << ": " << m_words[i];
    }
}

TEST_P(CaptionScriptsTest, TheFirstWordIsHighlightedAtTheStartOfTheReading) {
    const auto plain = InkRuns(Rendered(-1), m_belowPicture);
    const auto highlighted = InkRuns(Rendered(0), m_belowPicture);
    ASSERT_EQ(plain.size(), m_words.size());
    ASSERT_EQ(highlighted.size(), m_words.size());
    // Only the first word grows to the highlight font, and it is the rightmost one when the
    // caption reads right to left; every other word keeps its place.
    const size_t first = GetParam().rightToLeft ? m_words.size() - 1 : 0;
    auto width = [](std::pair<int, int> run) { return run.second - run.first + 1; };
    EXPECT_GT(width(highlighted[first]), width(plain[first]) * 5 / 4);
    for (size_t i = 0; i < m_words.size(); ++i) {
        if (i != first) {
            EXPECT_EQ(highlighted[i], plain[i]) << "word run " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MultilingualBook, CaptionScriptsTest, testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.language); });

} // namespace
