// tovaleen-tool render and the page's new ways of drawing: today's one-line captions draw
// exactly as they did, a long caption wraps inside the page, and full screen scales the page.
#include <QCryptographicHash>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "book/BookFixture.h"
#include "support/BmpFile.h"
#include "support/Pixels.h"
#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// The books are read straight from the source tree, so a change to a page's picture or caption
// there changes the digests below.
const fs::path kBooks = fs::path(TOVALEEN_SOURCE_DIR) / "books";

// RGB32 reads back as fully opaque, so a pixel can be compared directly with a qRgb value. A file
// that cannot be read gives a null image.
QImage Written(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The first 16 hex digits of the SHA-1 of the picture's pixels, row by row as R, G, B, A bytes
// (what ImageMagick's "convert PICTURE -depth 8 rgba:-" writes).
std::string PixelDigest(const QImage& image) {
    // RGBA8888 fixes the order of the bytes in memory, while RGB32 is stored as a machine word
    // whose byte order depends on the processor. The digest therefore does not.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each row adds exactly width x 4 bytes, so padding at the end of a scan line could not reach
    // the digest. The size of the picture is not hashed, only its pixels.
    for (int y = 0; y < rgba.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgba.constScanLine(y)),
                                    static_cast<qsizetype>(rgba.width()) * 4));
    return hash.result().toHex().left(16).toStdString();
}

// The rows of `image` below `top` that hold ink, in runs: one run per caption line.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int top) {
    std::vector<std::pair<int, int>> runs;
    // A row with ink extends the last run if that run ended on the row just above, and otherwise
    // starts a new one. Ink on rows 70, 71, 72 and 80 gives (70, 72) and (80, 80). Two caption
    // lines with no blank row between them would count as one run.
    for (int y = top; y < image.height(); ++y) {
        const bool ink = !InkBox(image, QRect(0, y, image.width(), 1)).isNull();
        if (ink && (runs.empty() || runs.back().second != y - 1))
            runs.emplace_back(y, y);
        else if (ink)
            runs.back().second = y;
    }
    return runs;
}

} // namespace

// Every page of the two bundled books, at two sizes, with and without a highlight: the digests
// of the renders made before captions could wrap or pages scale.
TEST(RenderUnchanged, BundledBooksDrawAsBeforeWrappingAndScaling) {
    struct Case {
        const char* book;
        // 0 is the title page. Its digest is the same with and without a highlight, as the table
        // shows for both books.
        int page;
        const char* size;
        // Index of the caption word to mark, counted from 0; -1 marks none.
        int highlight;
        // What PixelDigest gives for the page. One pixel of another colour is enough to change it,
        // so a new digest says that the drawing changed but not where.
        const char* digest;
    };
    // clang-format off
    const Case cases[] = {
    {"kite", 0, "1024x768", -1, "4a3500a81e5e3250"},
    {"kite", 0, "1024x768", 1, "4a3500a81e5e3250"},
    {"kite", 0, "640x480", -1, "4eeedc65989ed9e1"},
    {"kite", 0, "640x480", 1, "4eeedc65989ed9e1"},
    {"kite", 1, "1024x768", -1, "6597aa8b0d3c8b35"},
    {"kite", 1, "1024x768", 1, "31d9d04ad0dc9d66"},
    {"kite", 1, "640x480", -1, "89ff7e869e409f1a"},
    {"kite", 1, "640x480", 1, "b8e22531143937b5"},
    {"kite", 2, "1024x768", -1, "d761ef6af8e454ae"},
    {"kite", 2, "1024x768", 1, "e311a1e922bd7523"},
    {"kite", 2, "640x480", -1, "5a7e6b2314002a7a"},
    {"kite", 2, "640x480", 1, "5fdc93f3bf6a8aae"},
    {"kite", 3, "1024x768", -1, "151d6cc66ea3e7cc"},
    {"kite", 3, "1024x768", 1, "94860cea7dab4a02"},
    {"kite", 3, "640x480", -1, "cf0768e092dc91ac"},
    {"kite", 3, "640x480", 1, "da590b017fbcfd19"},
    {"kite", 4, "1024x768", -1, "3ad02272fe4ea5e0"},
    {"kite", 4, "1024x768", 1, "eac27844dd2740ac"},
    {"kite", 4, "640x480", -1, "248f4cd9dc77deee"},
    {"kite", 4, "640x480", 1, "298a28f5a1f88f85"},
    {"kite", 5, "1024x768", -1, "ee217fb7c26b2b27"},
    {"kite", 5, "1024x768", 1, "26858e9b3607d0b3"},
    {"kite", 5, "640x480", -1, "8ac6f032d43708af"},
    {"kite", 5, "640x480", 1, "4e7f4108a01ef029"},
    {"kite", 6, "1024x768", -1, "a95a250210988606"},
    {"kite", 6, "1024x768", 1, "bc72e01926e91f2c"},
    {"kite", 6, "640x480", -1, "a5282ce6c04d6c7f"},
    {"kite", 6, "640x480", 1, "317f413248931b0f"},
    {"kite", 7, "1024x768", -1, "42d5af12046d511e"},
    {"kite", 7, "1024x768", 1, "60aef3986ed3def1"},
    {"kite", 7, "640x480", -1, "706074fa297f8df4"},
    {"kite", 7, "640x480", 1, "f10430bba96be927"},
    {"kite", 8, "1024x768", -1, "83de3123a3d5c917"},
    {"kite", 8, "1024x768", 1, "b9da2eb661351d6b"},
    {"kite", 8, "640x480", -1, "7aebaee533bcdf1d"},
    {"kite", 8, "640x480", 1, "f7fa3cc38e4bfccf"},
    {"kite", 9, "1024x768", -1, "92e871c2635e81f8"},
    {"kite", 9, "1024x768", 1, "c7580a9110be1360"},
    {"kite", 9, "640x480", -1, "dd52431fab8dba0e"},
    {"kite", 9, "640x480", 1, "d31cc13268893d6d"},
    {"kite", 10, "1024x768", -1, "c4039a331ce6896e"},
    {"kite", 10, "1024x768", 1, "711e14a12c567101"},
    {"kite", 10, "640x480", -1, "a3b5cd188980d95a"},
    {"kite", 10, "640x480", 1, "7b9d4d20ed1e437e"},
    {"kite", 11, "1024x768", -1, "a6e858d5c0388fdb"},
    {"kite", 11, "1024x768", 1, "d675ced42024fb61"},
    {"kite", 11, "640x480", -1, "adad981472f5eae5"},
    {"kite", 11, "640x480", 1, "7ab9c6a159405b72"},
    {"kite", 12, "1024x768", -1, "cf18db5f1a2ea67a"},
    {"kite", 12, "1024x768", 1, "dca9a4397d56bfad"},
    {"kite", 12, "640x480", -1, "390c72fbb95e3a2d"},
    {"kite", 12, "640x480", 1, "aee5f533918f6124"},
    {"kite", 13, "1024x768", -1, "300a8e1618bce2e7"},
    {"kite", 13, "1024x768", 1, "9eca7ac52c6818b7"},
    {"kite", 13, "640x480", -1, "2efc4fd85d347b18"},
    {"kite", 13, "640x480", 1, "95ee7734d0e8c5aa"},
    {"sample", 0, "1024x768", -1, "32917e02e6265275"},
    {"sample", 0, "1024x768", 1, "32917e02e6265275"},
    {"sample", 0, "640x480", -1, "562546758f125d14"},
    {"sample", 0, "640x480", 1, "562546758f125d14"},
    {"sample", 1, "1024x768", -1, "74634badee67923e"},
    {"sample", 1, "1024x768", 1, "05c7200ffabea246"},
    {"sample", 1, "640x480", -1, "9a0064c06dc1622f"},
    {"sample", 1, "640x480", 1, "f18535b202640782"},
    {"sample", 2, "1024x768", -1, "cf9afe68e95df3e3"},
    {"sample", 2, "1024x768", 1, "0aea3de33c312d0b"},
    {"sample", 2, "640x480", -1, "0faa9822d1090aa6"},
    {"sample", 2, "640x480", 1, "60034bfe1355545e"},
    {"sample", 3, "1024x768", -1, "f34f695af9901bf5"},
    {"sample", 3, "1024x768", 1, "16639f559ec8b58a"},
    {"sample", 3, "640x480", -1, "524e15b3dc8aabe4"},
    {"sample", 3, "640x480", 1, "22663baf4cff30fd"},
    {"sample", 4, "1024x768", -1, "700cac941a643ad2"},
    {"sample", 4, "1024x768", 1, "154c81a36ffb30ea"},
    {"sample", 4, "640x480", -1, "b906decb0cccb7a0"},
    {"sample", 4, "640x480", 1, "f363e4db8b2dd729"},
    };
    // clang-format on
    BookFiles files;
    const std::string out = (files.Folder() / "page.png").string();
    for (const Case& c : cases) {
        // Any name but "kite" means the sample book, so a third book in the table needs a case of
        // its own here.
        const fs::path book = kBooks / (std::string(c.book) == "kite" ? "multilingual/kite.ubk"
                                                                      : "sample/sample.ubk");
        const std::string arguments = Quoted(book.string()) + " --page " + std::to_string(c.page) +
                                      " --size " + c.size + " --highlight " +
                                      std::to_string(c.highlight);
        // The same output file is used for each case. Stopping at a failed run keeps the picture
        // of the case before from being hashed in its place, while a wrong digest below lets the
        // remaining cases go on.
        ASSERT_EQ(RunTool("render " + arguments + " -o " + Quoted(out)).status, 0) << arguments;
        EXPECT_EQ(PixelDigest(Written(out)), c.digest) << arguments;
    }
}

namespace {

// Colons part the words, and a comma belongs to the word before it, so "sea," is one word. The
// text is far too long for one line of a 640-pixel page.
const char* const kFortyWords =
    "Once:upon:a:time:a:small:red:kite:flew:over:the:green:hills:and:the:wide:blue:sea,:"
    "past:the:lighthouse,:the:boats:and:the:sleepy:town,:until:the:wind:grew:tired:and:set:"
    "it:down:softly:in:a:garden:again.";

// Makes a book whose only page shows sky.bmp, which the caller writes beside it if the picture is
// to be seen. An empty caption still leaves the #CAPTION line in place.
std::string OnePageBook(const std::string& caption) {
    return "#TITLE Sky\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
           "#PAGE 1\n#IMAGE sky.bmp\n#CAPTION " +
           caption + "\n";
}

// The box of the pixels that differ between two pictures of one size.
QRect DifferenceBox(const QImage& a, const QImage& b) {
    // The box starts out null, and uniting a null box with a pixel gives just that pixel. Two
    // equal pictures therefore return a null box, which callers can test for. The loops follow the
    // size of `a`, so `b` must not be smaller.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(RenderWrap, FortyWordCaptionShowsEveryWordInsideTheSmallPage) {
    BookFiles files;
    const std::string book = Quoted(files.Write("sky.ubk", OnePageBook(kFortyWords)));
    files.Write("sky.bmp", SolidBmp(120, 60, 30, 60, 200));
    const std::string out = (files.Folder() / "page.png").string();
    // Each call overwrites the same file but returns a picture already loaded into memory, so
    // `plain` stays usable after the later renders. With no --size the page is 640 x 480.
    auto render = [&](int highlight) {
        EXPECT_EQ(RunTool("render " + book + " --page 1 --highlight " + std::to_string(highlight) +
                          " -o " + Quoted(out))
                      .status,
                  0);
        return Written(out);
    };
    const QImage plain = render(-1);
    // The picture's 60 rows start 5 rows down and its frame lies within them, so it fills rows 5
    // to 64 and row 65 is the first one below.
    constexpr int kBelowPicture = 5 + 60;
    const std::vector<std::pair<int, int>> lines = InkRuns(plain, kBelowPicture);
    // Must stop the test on failure, because front() and back() below are undefined on an empty
    // list.
    ASSERT_GE(lines.size(), 3u);
    // No word reaches an edge of the page, where it would be cut, nor its foot.
    const QRect caption = InkBox(plain, QRect(0, kBelowPicture, 640, 480 - kBelowPicture));
    // The page's columns run from 0 to 639 and its rows from 0 to 479. Ink in the outermost ones
    // could belong to a letter that was cut off.
    EXPECT_GT(caption.left(), 0);
    EXPECT_LT(caption.right(), 639);
    EXPECT_LT(caption.bottom(), 479);

    // The highlight shows on the first word, on the first line, and on the last, on the last.
    const QRect first = DifferenceBox(render(0), plain);
    // Nothing but the highlight differs between the two renders, so the differing pixels show
    // where it is.
    const QRect last = DifferenceBox(render(39), plain);
    // A null box would mean that the highlight changed nothing on the page.
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    // The highlight may reach beyond the ink of its line, so 12 rows are allowed above and below
    // it.
    EXPECT_GE(first.top(), lines.front().first - 12);
    EXPECT_LE(first.bottom(), lines.front().second + 12);
    EXPECT_GE(last.top(), lines.back().first - 12);
    EXPECT_LE(last.bottom(), lines.back().second + 12);
    EXPECT_LT(first.left(), caption.center().x());
}

// The page is scaled by k = min(W / 800, H / 600): a 120 x 60 picture, its margin from the top,
// its frame (at least a pixel) and its caption's fonts.
TEST(RenderFullScreen, DrawsThePageScaledToTheScreen) {
    struct Case {
        const char* screen;
        // Where the picture lies on the screen, with its frame counted in.
        QRect picture;
        // Thickness of the frame in pixels, drawn inward from the picture's edge.
        int frame;
    };
    // For 1920x1080, k = min(2.4, 1.8) = 1.8: the picture is 216 x 108, 9 rows down, starts at
    // (1920 - 216) / 2 = 852, and its frame of 1.8 rounds to 2. For 1024x768, k = 1.28: 153.6 x
    // 76.8 rounds to 154 x 77, the margin of 6.4 to 6 and the frame to 1. At 640x480, k = 0.8 and
    // the frame stays at one pixel.
    const Case cases[] = {
        {"800x600", QRect(340, 5, 120, 60), 1},    {"1280x1024", QRect(544, 8, 192, 96), 2},
        {"1920x1080", QRect(852, 9, 216, 108), 2}, {"1024x768", QRect(435, 6, 154, 77), 1},
        {"640x480", QRect(272, 4, 96, 48), 1},
    };
    BookFiles files;
    // An empty caption draws nothing: the black pixels are the frame's alone.
    const std::string book = Quoted(files.Write("sky.ubk", OnePageBook("")));
    files.Write("sky.bmp", SolidBmp(120, 60, 30, 60, 200));
    const std::string out = (files.Folder() / "page.png").string();
    for (const Case& c : cases) {
        ASSERT_EQ(
            RunTool("render " + book + " --page 1 --full-screen " + c.screen + " -o " + Quoted(out))
                .status,
            0)
            << c.screen;
        const QImage image = Written(out);
        EXPECT_EQ(InkBox(image), c.picture) << c.screen;
        // The innermost pixel of the frame on the diagonal from the corner. With a frame of 2 that
        // is one step in from the corner; it must be black and the next step must not, which fixes
        // the thickness from both sides.
        const QPoint inside = c.picture.topLeft() + QPoint(c.frame - 1, c.frame - 1);
        EXPECT_EQ(image.pixel(inside), qRgb(0, 0, 0)) << c.screen;
        EXPECT_NE(image.pixel(inside + QPoint(1, 1)), qRgb(0, 0, 0)) << c.screen;
    }

    // The caption's letters grow with the page: twice as tall at k = 2, and the highlight's too.
    BookFiles words;
    const std::string captioned = Quoted(words.Write("sky.ubk", OnePageBook("Up:it:goes")));
    words.Write("sky.bmp", SolidBmp(120, 60, 30, 60, 200));
    // Height of the ink from row `top` down. `top` has to lie below the picture, or the picture
    // would be measured as well: it ends at row 64 for k = 1 and, with 10 + 120 rows, at row 129
    // for k = 2, so 70 and 140 clear it.
    auto captionHeight = [&](const std::string& size, int top) {
        EXPECT_EQ(
            RunTool("render " + captioned + " --page 1 " + size + " -o " + Quoted(out)).status, 0);
        const QImage image = Written(out);
        return InkBox(image, QRect(0, top, image.width(), image.height() - top)).height();
    };
    // Font sizes round to whole pixels, 27 and 53 for 20 and 40 points: within a tenth.
    const int window = captionHeight("--size 800x600", 70);
    const int doubled = captionHeight("--full-screen 1600x1200", 140);
    // window / 5 is a tenth of the doubled height: with 30 rows in the window, 54 to 66 would
    // pass.
    EXPECT_NEAR(doubled, 2 * window, window / 5);
    // Text at 200 percent in a window of k = 1 and normal text at k = 2 come to the same font
    // size, so the heights must be equal with no tolerance.
    EXPECT_EQ(captionHeight("--size 800x600 --text-size 200", 70), doubled);
}

TEST(RenderFullScreen, OneSizeAndTheKnownTextSizesOnly) {
    BookFiles files;
    // No sky.bmp is written here, and the accepted cases still end with status 0: a missing
    // picture does not fail the render.
    const std::string book = Quoted(files.Write("sky.ubk", OnePageBook("Up")));
    const std::string out = " -o " + Quoted((files.Folder() / "out.png").string());
    // A window size and a screen size exclude each other, and a repeated option is refused even
    // when both values agree. 175 lies between the accepted 125 and 300 but is refused, so text
    // sizes come from a fixed set rather than a range.
    const std::pair<std::string, int> cases[] = {
        {" --size 640x480 --full-screen 800x600", 2},
        {" --full-screen 800x600 --full-screen 800x600", 2},
        {" --full-screen 0x600", 2},
        {" --full-screen 1280", 2},
        {" --text-size 175", 2},
        {" --text-size big", 2},
        {" --full-screen 1280x1024 --text-size 300", 0},
        {" --text-size 125", 0},
    };
    for (const auto& [options, status] : cases)
        EXPECT_EQ(RunTool("render " + book + " --page 1" + options + out).status, status)
            << options;
}
