/*
 * Pages are drawn onto in-memory images, and the pixels are read back to find where picture, frame
 * and caption went. The first draw of a page without a bitmap tries to read its image file and
 * leaves a CBitmap behind either way, an empty one if the read failed, so later draws do not touch
 * the disk. Tests of layout put a bitmap into the page beforehand and need no file, while the
 * PictureFolder tests write real BMP files. The caption's top is expected at a third of the large
 * line height plus the picture height plus 5.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "DrawFixture.h"
#include "book/Book.h"
#include "book/BookFixture.h"
#include "page/PageDrawing.h"
#include "platform/Wnd.h"
#include "support/BmpFile.h"
#include "support/WorkingDirectory.h"

namespace {

constexpr int kPictureTop = 5;

// Where a page's picture and caption went on a client drawn with the background colour.
struct Drawn {
    QRect picture; // the picture's rows, as far as they are on the client
    int captionTop;
};

// The image is split at the picture's last row, so pictureHeight must be the height really drawn:
// too small a value would count picture rows as caption. The box of the upper part is null when
// nothing was drawn there.
Drawn Look(const QImage& image, int pictureHeight) {
    Drawn drawn;
    drawn.picture =
        InkBox(image, QRect(0, 0, image.width(), kPictureTop + pictureHeight), kBackground);
    // The caption's white cells start at its top edge; without a highlight nothing is higher.
    const QRect below(0, kPictureTop + pictureHeight, image.width(), image.height());
    drawn.captionTop = InkBox(image, below, kBackground).top();
    return drawn;
}

// With m_pBitmap already set, DrawPage uses it and does not look for kite.bmp. The page takes
// ownership of the bitmap.
CBookPage PageWithPicture(int width, int height, const char* caption = "The:kite") {
    CBookPage page;
    page.m_strImageFile = "kite.bmp";
    DrawingOf(page).m_pBitmap = PictureBitmap(width, height);
    page.m_caption.SetText(caption);
    return page;
}

// Ties a CWnd to a widget the test made and sized itself, so that a CDC can be given a window of
// known width.
class HostWindow : public CWnd {
public:
    explicit HostWindow(QWidget* widget) { m_pWidget = widget; }
};

} // namespace

TEST(CBookPage, NewPageIsBlankAndOwnsItsBitmap) {
    CBookPage page;
    // Looking at the drawing of a page never drawn gives it none.
    EXPECT_EQ(DrawingOf(std::as_const(page)).m_pBitmap, nullptr);
    // This must come before the non-const DrawingOf calls below, which give the page a drawing to
    // write to.
    EXPECT_EQ(page.m_pDrawing, nullptr);
    EXPECT_TRUE(page.m_strImageFile.IsEmpty());
    EXPECT_EQ(page.m_caption.m_nWords, 0);

    // A moved page takes its bitmap along; only one of the two deletes it (ASan would see two).
    DrawingOf(page).m_pBitmap = new CBitmap;
    CBookPage moved(std::move(page));
    // Asking the moved-from page is deliberate: it must still be usable and show no bitmap.
    EXPECT_EQ(DrawingOf(page).m_pBitmap, nullptr);
    EXPECT_NE(DrawingOf(moved).m_pBitmap, nullptr);
}

TEST(CBookPage, PictureIsCentredFiveBelowTheTopWithTheCaptionAThirdLineBelow) {
    struct Case {
        int client, width, height, x;
    };
    // The expected x is (client - width) / 2 in integer division, which cuts toward zero: 441 / 2
    // is 220, (640 - 641) / 2 is 0 and (640 - 643) / 2 is -1.
    const Case cases[] = {
        {640, 200, 100, 220}, {640, 640, 50, 0},   {640, 641, 50, 0},
        {640, 643, 50, -1},   {641, 200, 10, 220}, {100, 1, 1, 49},
    };
    for (const Case& c : cases) {
        Client client(c.client);
        CBookPage page = PageWithPicture(c.width, c.height);
        DrawPage(&client.dc, page, &client.small, &client.large);
        const Drawn drawn = Look(client.image, c.height);
        // Columns outside the client leave no ink, so the expected box is clipped: a width of 643
        // at x = -1 shows only columns 0 to 639.
        const QRect expected = QRect(c.x, kPictureTop, c.width, c.height) & client.image.rect();
        EXPECT_EQ(drawn.picture, expected) << c.width << " in " << c.client;
        EXPECT_EQ(drawn.captionTop, client.large.tmHeight / 3 + c.height + kPictureTop);
        // The frame is on the picture's own outermost pixels: cut off where the picture is.
        const QImage& im = client.image;
        // At x = -1 the frame's left column is off the client, and column 0 shows the picture's
        // second column instead. A width of 641 at x = 0 keeps the left frame but loses the right
        // one.
        EXPECT_EQ(im.pixel(expected.left(), kPictureTop + c.height / 2),
                  c.x < 0 ? kPictureColour : kBlack);
        EXPECT_EQ(im.pixel(expected.right(), kPictureTop + c.height / 2),
                  c.x + c.width > c.client ? kPictureColour : kBlack);
    }
}

TEST(CBookPage, WorkedExampleWithTheMetricsGiven) {
    Client client(640);
    CBookPage page = PageWithPicture(200, 100);
    TEXTMETRIC large = client.large;
    // A fixed line height makes the result independent of the installed font: 62 / 3 = 20, and 20
    // + 100 + 5 = 125.
    large.tmHeight = 62;
    DrawPage(&client.dc, page, &client.small, &large);
    const Drawn drawn = Look(client.image, 100);
    EXPECT_EQ(drawn.picture, QRect(220, 5, 200, 100));
    EXPECT_EQ(drawn.captionTop, 125);
}

TEST(CBookPage, FrameIsOnePixelWideAndStaysSoAfterManyDraws) {
    Client client(300);
    CBookPage page = PageWithPicture(40, 20);
    for (int i = 0; i < 3; ++i)
        DrawPage(&client.dc, page, &client.small, &client.large);
    const QImage& bitmap = *DrawingOf(page).m_pBitmap->Image();
    // Two full rows of 40 and two columns of 18, as the corners already count in the rows. The
    // frame is painted into the page's own bitmap, so a frame that shifted between draws would
    // raise this count.
    EXPECT_EQ(CountPixels(bitmap, bitmap.rect(), kBlack), 2 * 40 + 2 * 18);
    EXPECT_EQ(CountPixels(bitmap, QRect(1, 1, 38, 18), kPictureColour), 38 * 18);
    EXPECT_EQ(client.image.copy(130, 5, 40, 20), bitmap);
}

TEST(CBookPage, PictureOnePixelHighBecomesABlackLine) {
    Client client(100);
    CBookPage page = PageWithPicture(30, 1);
    DrawPage(&client.dc, page, &client.small, &client.large);
    // The top and bottom frame rows fall on the same single row, leaving no interior.
    EXPECT_EQ(CountPixels(client.image, QRect(35, 5, 30, 1), kBlack), 30);
    EXPECT_EQ(Look(client.image, 1).picture, QRect(35, 5, 30, 1));
}

TEST(CBookPage, WidthComesFromTheWindowOfTheDC) {
    QWidget widget;
    widget.resize(400, 300);
    HostWindow window(&widget);
    QImage image = FilledImage(800, 300, kBackground);
    CDC dc(&image, &window);
    const TEXTMETRIC small = MeasureArial(dc, 360), large = MeasureArial(dc, 420);
    CBookPage page = PageWithPicture(100, 50);
    DrawPage(&dc, page, &small, &large);
    // Centring in the 400 of the widget gives (400 - 100) / 2 = 150; the image's 800 would give
    // 350.
    EXPECT_EQ(Look(image, 50).picture, QRect(150, 5, 100, 50));
}

TEST(CBookPage, DrawsIntoAMemoryDCAcrossItsBitmap) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateCompatibleBitmap(&memory, 320, 200);
    // This DC has no window, so the width to centre in comes from the selected bitmap: (320 - 100)
    // / 2 = 110 is the picture's left column.
    memory.SelectObject(&target);
    const TEXTMETRIC small = MeasureArial(memory, 360), large = MeasureArial(memory, 420);
    CBookPage page = PageWithPicture(100, 50);
    DrawPage(&memory, page, &small, &large);
    // The target bitmap starts black; the picture's blue interior lies centred in 320.
    EXPECT_EQ(target.Image()->pixel(160, 30), kPictureColour);
    EXPECT_EQ(target.Image()->pixel(110, 30), kBlack); // the frame's left column
    EXPECT_EQ(target.Image()->pixel(111, 30), kPictureColour);
}

TEST(CBookPage, PageWithoutAPictureDrawsOnlyTheCaptionAtAThirdLinePlusFive) {
    // The first two names have no known image type; the third has one, but its file does not
    // exist.
    for (const char* name : {"kite.tif", "kite", "no-such-file.bmp"}) {
        Client client(400);
        CBookPage page;
        page.m_strImageFile = name;
        page.m_caption.SetText("The:kite");
        DrawPage(&client.dc, page, &client.small, &client.large);
        ASSERT_NE(DrawingOf(page).m_pBitmap, nullptr) << name;
        EXPECT_FALSE(DrawingOf(page).m_pBitmap->HasObject()) << name;
        const QRect ink = InkBox(client.image, {}, kBackground);
        EXPECT_EQ(ink.top(), client.large.tmHeight / 3 + 5) << name;
        // The marker stays: a later draw reads nothing and draws the same.
        CBitmap* marker = DrawingOf(page).m_pBitmap;
        const QImage first = client.image;
        DrawPage(&client.dc, page, &client.small, &client.large);
        EXPECT_EQ(DrawingOf(page).m_pBitmap, marker);
        EXPECT_EQ(client.image, first);
    }
}

TEST(CBookPage, HighlightOfThePageIsDrawnRaised) {
    Client client(640);
    CBookPage page = PageWithPicture(200, 100);
    page.m_caption.NextWord();
    DrawPage(&client.dc, page, &client.small, &client.large);
    const int captionTop = client.large.tmHeight / 3 + 105;
    const QRect ink = InkBox(client.image, QRect(0, 105, 640, 295), kBackground);
    // Plain words have their top at captionTop and the highlighted one uses the larger font on the
    // same baseline, so it starts higher by the difference of the ascents. With ascents of 45 and
    // 52 that would be 7 rows.
    EXPECT_EQ(ink.top(), captionTop + client.small.tmAscent - client.large.tmAscent);
}

namespace {

// A page whose picture is a BMP file in a scratch folder that is the working directory.
class PictureFolder : public testing::Test {
protected:
    PictureFolder() : m_in(m_files.Folder()) {}

    void WritePicture(const std::string& name, int width, int height, QRgb colour) {
        m_files.Write(name, SolidBmp(width, height, qRed(colour), qGreen(colour), qBlue(colour)));
    }
    // The page has only a file name and no bitmap, so its first draw has to read the file from the
    // working directory.
    static CBookPage Page(const char* name) {
        CBookPage page;
        page.m_strImageFile = name;
        page.m_caption.SetText("The:kite");
        return page;
    }

    // The order of these two members matters: m_in is constructed from the folder of m_files, and
    // on destruction m_in goes first, while the folder object still exists.
    BookFiles m_files;
    WorkingDirectory m_in;
};

constexpr QRgb kOtherColour = qRgb(200, 40, 40);

} // namespace

TEST_F(PictureFolder, PictureIsReadOnTheFirstDrawAndNeverAgain) {
    WritePicture("kite.bmp", 80, 40, kPictureColour);
    CBookPage page = Page("kite.bmp");
    Client client(400);
    DrawPage(&client.dc, page, &client.small, &client.large);
    ASSERT_NE(DrawingOf(page).m_pBitmap, nullptr);
    EXPECT_EQ(Look(client.image, 40).picture, QRect(160, 5, 80, 40));
    EXPECT_EQ(client.image.pixel(200, 25), kPictureColour);

    // The file changes and then goes away: repaints show the picture first read.
    WritePicture("kite.bmp", 20, 20, kOtherColour);
    // A fresh client starts as plain background, so a repaint that drew nothing could not pass by
    // leaving the old pixels in place.
    Client again(400);
    DrawPage(&again.dc, page, &again.small, &again.large);
    std::filesystem::remove(m_files.Folder() / "kite.bmp");
    DrawPage(&again.dc, page, &again.small, &again.large);
    EXPECT_EQ(again.image, client.image);
}

TEST_F(PictureFolder, FailedReadIsNotTriedAgain) {
    CBookPage page = Page("kite.bmp");
    Client client(400);
    DrawPage(&client.dc, page, &client.small, &client.large);
    // The file appears only after the failed draw, so a second attempt to read would succeed and
    // be noticed.
    WritePicture("kite.bmp", 80, 40, kPictureColour);
    DrawPage(&client.dc, page, &client.small, &client.large);
    EXPECT_FALSE(DrawingOf(page).m_pBitmap->HasObject());
    // The first 20 rows would hold part of a picture starting at row 5 but end above the caption,
    // which starts at row 26 for a line height of 63.
    EXPECT_TRUE(InkBox(client.image, QRect(0, 0, 400, 20), kBackground).isNull());
}

TEST_F(PictureFolder, DamagedPictureDrawsAsNoPicture) {
    // The file exists and begins with the BMP signature but ends before its headers are complete,
    // so the read fails later than for a missing file.
    m_files.Write("kite.bmp", "BM but nothing more");
    CBookPage page = Page("kite.bmp");
    Client client(400);
    DrawPage(&client.dc, page, &client.small, &client.large);
    EXPECT_FALSE(DrawingOf(page).m_pBitmap->HasObject());
    EXPECT_EQ(InkBox(client.image, {}, kBackground).top(), client.large.tmHeight / 3 + 5);
}

TEST_F(PictureFolder, OnlyTheDrawnPageOfABookReadsItsPicture) {
    WritePicture("one.bmp", 10, 10, kPictureColour);
    WritePicture("two.bmp", 10, 10, kOtherColour);
    const std::string path =
        m_files.Write("two.ubk", "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 2\n"
                                 "#PAGE 1\n#IMAGE one.bmp\n#CAPTION a\n"
                                 "#PAGE 2\n#IMAGE two.bmp\n#CAPTION b\n");
    Book book;
    ASSERT_EQ(book.Load(CString(path)), 1);
    // The const reference selects the DrawingOf that creates nothing, so looking does not alter
    // the pages.
    for (const CBookPage& page : book.m_Pages)
        EXPECT_EQ(DrawingOf(page).m_pBitmap, nullptr);
    Client client(100);
    DrawPage(&client.dc, book.m_Pages[1], &client.small, &client.large);
    EXPECT_EQ(DrawingOf(book.m_Pages[0]).m_pBitmap, nullptr);
    ASSERT_NE(DrawingOf(book.m_Pages[1]).m_pBitmap, nullptr);
    // Pixel (5, 5) lies inside the 10 x 10 picture, clear of the black frame that drawing puts on
    // its edge, and its colour tells two.bmp from one.bmp.
    EXPECT_EQ(DrawingOf(book.m_Pages[1]).m_pBitmap->Image()->pixel(5, 5), kOtherColour);
}
