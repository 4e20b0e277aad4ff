#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "book/Book.h"
#include "book/BookFixture.h"
#include "page/DrawFixture.h"
#include "page/PageDrawing.h"
#include "platform/Gdi.h"
#include "support/BmpFile.h"
#include "support/Pixels.h"
#include "support/RunTool.h"
#include "support/WorkingDirectory.h"

namespace {

// Colons part the words of a caption. No test here writes sky.tif, so page 2 is drawn without its
// picture being found.
const char* const kBook = "#TITLE Sky\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 2\n"
                          "#PAGE 1\n#IMAGE sky.bmp\n#CAPTION Up:it:goes\n"
                          "#PAGE 2\n#IMAGE sky.tif\n#CAPTION Down\n";

// The page drawn in this process, on a white client of the given size, as the view draws it.
QImage DrawnHere(const std::string& bookPath, int pageNumber, int highlight, int width,
                 int height) {
    Book book;
    EXPECT_EQ(book.Load(CString(bookPath)), 1);
    WorkingDirectory in(std::filesystem::path(bookPath).parent_path());
    QImage image = FilledImage(width, height);
    CDC dc(&image);
    const TEXTMETRIC small = MeasureArial(dc, 360), large = MeasureArial(dc, 420);
    CBookPage& page = book.m_Pages.at(pageNumber - 1);
    page.m_caption.m_nHighlight = highlight;
    DrawPage(&dc, page, &small, &large);
    return image;
}

// A missing or unreadable file gives a null image, which is unequal to any drawn page. Both sides
// of a comparison need the same format, here RGB32.
QImage Written(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(RenderTool, DrawsThePageAsTheViewDoes) {
    BookFiles files;
    const std::string book = files.Write("sky.ubk", kBook);
    files.Write("sky.bmp", SolidBmp(120, 60, 30, 60, 200));
    const std::string out = (files.Folder() / "page.png").string();

    // Run from another folder: the book's pictures are found next to the book all the same.
    const ToolRun run =
        RunTool("render " + Quoted(book) + " --page 1 --highlight 1 -o " + Quoted(out));
    ASSERT_EQ(run.status, 0);
    const QImage written = Written(out);
    EXPECT_EQ(written.size(), QSize(640, 480));
    // The picture is 60 rows high and starts 5 rows down, so its middle is row 5 + 30 = 35; 320 is
    // half the default width of 640.
    EXPECT_EQ(written.pixel(320, 35), qRgb(30, 60, 200)); // inside the framed picture
    EXPECT_EQ(written, DrawnHere(book, 1, 1, 640, 480));

    ASSERT_EQ(
        RunTool("render " + Quoted(book) + " --page 2 --size 300x200 -o " + Quoted(out)).status, 0);
    // This page has no highlight option, another size and a picture file that does not exist; it
    // must still match.
    EXPECT_EQ(Written(out), DrawnHere(book, 2, -1, 300, 200));
}

TEST(RenderTool, StatusTellsUsageErrorsFromBooksAndPagesThatAreNotThere) {
    BookFiles files;
    const std::string book = Quoted(files.Write("sky.ubk", kBook));
    const std::string out = " -o " + Quoted((files.Folder() / "out.png").string());
    const std::pair<std::string, int> cases[] = {
        {"", 2},
        {book + out, 2},         // no page
        {book + " --page 1", 2}, // no output
        {book + " --page -1" + out, 2},
        {book + " --page one" + out, 2},
        {book + " --page 1 --size 0x10" + out, 2},
        {book + " --page 1 --size 640" + out, 2},
        {book + " --page 1 --size 20000x10" + out, 2},
        {book + " --page 1 --highlight x" + out, 2},
        {book + " --page 1 --bold" + out, 2},
        {book + " --page 1 --switch-mark" + out, 2},
        {book + " --page 1 --switch-mark Next" + out, 2},
        {book + " --page 1 --switch-mark next --switch-mark prev" + out, 2},
        {book + " " + book + " --page 1" + out, 2},
        {book + " --page 3" + out, 1},
        {book + " --page 1 -o " + Quoted((files.Folder() / "no/such/dir.png").string()), 1},
    };
    for (const auto& [arguments, status] : cases)
        EXPECT_EQ(RunTool("render " + arguments).status, status) << arguments;
    EXPECT_FALSE(std::filesystem::exists(files.Folder() / "out.png"));
}

// A word wider than the page: the mark round the caption stays inside the picture, its sides
// on the picture's edges.
TEST(RenderTool, TheReadMarkRoundAWideCaptionStaysInside) {
    BookFiles files;
    const std::string caption = "#CAPTION " + std::string(60, 'w');
    const std::string book =
        files.Write("wide.ubk", "#TITLE Wide\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
                                "#PAGE 1\n#IMAGE none.bmp\n" +
                                    caption + "\n");
    const std::string out = (files.Folder() / "wide.png").string();
    ASSERT_EQ(RunTool("render " + Quoted(book) + " --page 1 --size 300x400 --switch-mark read -o " +
                      Quoted(out))
                  .status,
              0);
    const QImage written = Written(out);
    const QRgb mark = qRgb(214, 0, 120);
    int top = -1;
    for (int y = 0; y < written.height() && top < 0; ++y)
        if (written.pixel(150, y) == mark)
            top = y;
    ASSERT_GE(top, 0) << "no mark above the caption";
    // Down the middle of the left and right sides, four pixels of the mark on the edges.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(written.pixel(x, top + 20), mark) << x;
        EXPECT_EQ(written.pixel(299 - x, top + 20), mark) << x;
    }
}

TEST(RenderTool, TitlePageAndBooksThatDoNotLoadAreStillDrawn) {
    BookFiles files;
    const std::string book = Quoted(files.Write("sky.ubk", kBook));
    const std::string out = (files.Folder() / "out.png").string();

    // The title, centred both ways: ink on both sides of the centre, no picture above it.
    ASSERT_EQ(RunTool("render " + book + " --page 0 -o " + Quoted(out)).status, 0);
    const QRect title = InkBox(Written(out));
    EXPECT_FALSE(title.isEmpty());
    // The centre of a 640 x 480 picture is 320, 240.
    EXPECT_LE(std::abs(title.center().x() - 320), 2);
    EXPECT_LE(std::abs(title.center().y() - 240), 10);

    // "No book loaded" with its top-left corner at the centre; the picture is written, status 1.
    for (const std::string& missing : {std::string(" --page 0"), std::string(" --page 5")}) {
        // Without this the picture from the run before could pass for the new one.
        std::filesystem::remove(out);
        const std::string noBook = Quoted((files.Folder() / "none.ubk").string());
        EXPECT_EQ(RunTool("render " + noBook + missing + " -o " + Quoted(out)).status, 1);
        const QRect text = InkBox(Written(out));
        EXPECT_FALSE(text.isEmpty()) << missing;
        // The text starts at 320, 240. Its ink may begin a few rows lower, since letters need not
        // fill their line to the top, hence the range from 240 to 250.
        EXPECT_GE(text.left(), 320);
        EXPECT_GE(text.top(), 240);
        EXPECT_LE(text.top(), 250);
    }
}
