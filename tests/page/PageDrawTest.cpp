/*
 * Draws pages into in-memory images and checks the pixels: where the picture, its frame and the
 * caption land, and which width the picture is centred in. PageWithPicture supplies a page that
 * already holds its bitmap, Draw paints it, and Look finds the painted areas by their difference
 * from the background colour. Expected positions are computed from the same font metrics that are
 * passed to Draw, so they hold for whatever font the platform supplies.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "DrawFixture.h"
#include "page/BookPage.h"
#include "platform/Wnd.h"

namespace {

constexpr int kPictureTop = 5;

// Where a page's picture and caption went on a client drawn with the background colour.
struct Drawn {
    QRect picture; // the picture's rows, as far as they are on the client
    int captionTop;
};

// Splits the client at the picture's bottom edge and takes the ink above it as picture, the ink
// below as caption. This relies on the caption starting lower than the picture's last row, and on
// the caller passing the height that was drawn.
Drawn Look(const QImage& image, int pictureHeight) {
    Drawn drawn;
    drawn.picture =
        InkBox(image, QRect(0, 0, image.width(), kPictureTop + pictureHeight), kBackground);
    // The caption's white cells start at its top edge; without a highlight nothing is higher.
    const QRect below(0, kPictureTop + pictureHeight, image.width(), image.height());
    drawn.captionTop = InkBox(image, below, kBackground).top();
    return drawn;
}

// The bitmap is set beforehand, so Draw uses it and kite.bmp need not exist. The page owns the
// bitmap from here on.
CBookPage PageWithPicture(int width, int height, const char* caption = "The:kite") {
    CBookPage page;
    page.m_strImageFile = "kite.bmp";
    page.m_pBitmap = PictureBitmap(width, height);
    page.m_caption.SetText(caption);
    return page;
}

// Gives a CWnd an existing widget, so that a DC can be tied to a window of known size.
class HostWindow : public CWnd {
public:
    explicit HostWindow(QWidget* widget) { m_pWidget = widget; }
};

} // namespace

TEST(CBookPage, ImageTypeComesFromTheTextAfterTheFirstDot) {
    // Case does not matter, but the whole rest after the first dot must match: "my.cat.png" yields
    // "cat.png" and so -1, as does a trailing space. A dot in a folder name or a leading ".\"
    // spoils the match in the same way. A bare trailing dot gives 0, like "bmp".
    const std::pair<const char*, int> cases[] = {
        {"cat.bmp", 0},
        {"cat.", 0},
        {"cat.BMP", 0},
        {"cat.jpg", 1},
        {"cat.JPG", 1},
        {"cat.jpeg", 1},
        {"cat.JpEg", 1},
        {"cat.gif", 2},
        {"cat.png", 4},
        {"cat", -1},
        {"", -1},
        {"cat.tif", -1},
        {"cat.jpg ", -1},
        {"my.cat.png", -1},
        {".\\pics\\cat.gif", -1},
        {"pics.old\\cat.jpg", -1},
        {"pics/cat.png", 4},
        {".png", 4},
    };
    for (const auto& [name, type] : cases) {
        CBookPage page;
        page.m_strImageFile = name;
        EXPECT_EQ(page.GetImageType(), type) << '"' << name << '"';
    }
}

TEST(CBookPage, PictureIsCentredFiveBelowTheTopWithTheCaptionAThirdLineBelow) {
    struct Case {
        int client, width, height, x;
    };
    // x is (client - width) / 2 in integer division, which rounds toward zero: (640 - 641) / 2 is
    // 0, not -1, while (640 - 643) / 2 is -1. The picture one pixel too wide is therefore cut on
    // the right alone, the one three too wide on both sides.
    const Case cases[] = {
        {640, 200, 100, 220}, {640, 640, 50, 0},   {640, 641, 50, 0},
        {640, 643, 50, -1},   {641, 200, 10, 220}, {100, 1, 1, 49},
    };
    for (const Case& c : cases) {
        Client client(c.client);
        CBookPage page = PageWithPicture(c.width, c.height);
        page.Draw(&client.dc, &client.small, &client.large);
        const Drawn drawn = Look(client.image, c.height);
        // Intersected with the client, because pixels drawn outside it leave no ink to find.
        const QRect expected = QRect(c.x, kPictureTop, c.width, c.height) & client.image.rect();
        EXPECT_EQ(drawn.picture, expected) << c.width << " in " << c.client;
        EXPECT_EQ(drawn.captionTop, client.large.tmHeight / 3 + c.height + kPictureTop);
        // The frame is on the picture's own outermost pixels: cut off where the picture is.
        const QImage& im = client.image;
        // At x = -1 the frame's left column falls off the client, so column 0 shows the picture's
        // second column, in its own colour.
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
    // A fixed line height makes the sum checkable by hand: 62 / 3 = 20, and 20 + 100 + 5 = 125.
    large.tmHeight = 62;
    page.Draw(&client.dc, &client.small, &large);
    const Drawn drawn = Look(client.image, 100);
    EXPECT_EQ(drawn.picture, QRect(220, 5, 200, 100));
    EXPECT_EQ(drawn.captionTop, 125);
}

TEST(CBookPage, FrameIsOnePixelWideAndStaysSoAfterManyDraws) {
    Client client(300);
    CBookPage page = PageWithPicture(40, 20);
    for (int i = 0; i < 3; ++i)
        page.Draw(&client.dc, &client.small, &client.large);
    const QImage& bitmap = *page.m_pBitmap->Image();
    // The frame is drawn into the page's own bitmap, so repeated draws must hit the same pixels.
    // Two rows of 40 and two columns of 18, without the corners again, make 116; the 38 x 18
    // interior makes up the rest of the 800.
    EXPECT_EQ(CountPixels(bitmap, bitmap.rect(), kBlack), 2 * 40 + 2 * 18);
    EXPECT_EQ(CountPixels(bitmap, QRect(1, 1, 38, 18), kPictureColour), 38 * 18);
    EXPECT_EQ(client.image.copy(130, 5, 40, 20), bitmap);
}

TEST(CBookPage, PictureOnePixelHighBecomesABlackLine) {
    Client client(100);
    CBookPage page = PageWithPicture(30, 1);
    page.Draw(&client.dc, &client.small, &client.large);
    // The frame's top and bottom rows coincide here and leave no interior.
    EXPECT_EQ(CountPixels(client.image, QRect(35, 5, 30, 1), kBlack), 30);
    EXPECT_EQ(Look(client.image, 1).picture, QRect(35, 5, 30, 1));
}

TEST(CBookPage, WidthComesFromTheWindowOfTheDC) {
    QWidget widget;
    widget.resize(400, 300);
    HostWindow window(&widget);
    QImage image = FilledImage(800, 300, kBackground);
    // The image is twice as wide as the window, so the two candidate widths give different
    // results: (400 - 100) / 2 = 150 from the window, 350 from the image.
    CDC dc(&image, &window);
    const TEXTMETRIC small = MeasureArial(dc, 360), large = MeasureArial(dc, 420);
    CBookPage page = PageWithPicture(100, 50);
    page.Draw(&dc, &small, &large);
    EXPECT_EQ(Look(image, 50).picture, QRect(150, 5, 100, 50));
}

TEST(CBookPage, DrawsIntoAMemoryDCAcrossItsBitmap) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateCompatibleBitmap(&memory, 320, 200);
    // The bitmap must be selected before measuring and drawing, as it is what the DC draws on.
    // There is no window here, so its 320 columns set the centring: (320 - 100) / 2 = 110.
    memory.SelectObject(&target);
    const TEXTMETRIC small = MeasureArial(memory, 360), large = MeasureArial(memory, 420);
    CBookPage page = PageWithPicture(100, 50);
    page.Draw(&memory, &small, &large);
    // The target bitmap starts black; the picture's blue interior lies centred in 320.
    EXPECT_EQ(target.Image()->pixel(160, 30), kPictureColour);
    EXPECT_EQ(target.Image()->pixel(110, 30), kBlack); // the frame's left column
    EXPECT_EQ(target.Image()->pixel(111, 30), kPictureColour);
}

TEST(CBookPage, PageWithoutAPictureDrawsOnlyTheCaptionAtAThirdLinePlusFive) {
    // An unlisted extension, no extension and a file that cannot be read all end the same way: a
    // bitmap object without pixels, which marks the page as tried. The caption then stands as if
    // the picture had height 0.
    for (const char* name : {"kite.tif", "kite", "no-such-file.bmp"}) {
        Client client(400);
        CBookPage page;
        page.m_strImageFile = name;
        page.m_caption.SetText("The:kite");
        page.Draw(&client.dc, &client.small, &client.large);
        // ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(page.m_pBitmap, nullptr) << name;
        EXPECT_FALSE(page.m_pBitmap->HasObject()) << name;
        const QRect ink = InkBox(client.image, {}, kBackground);
        EXPECT_EQ(ink.top(), client.large.tmHeight / 3 + 5) << name;
        // The marker stays: a later draw reads nothing and draws the same.
        CBitmap* marker = page.m_pBitmap;
        const QImage first = client.image;
        page.Draw(&client.dc, &client.small, &client.large);
        EXPECT_EQ(page.m_pBitmap, marker);
        EXPECT_EQ(client.image, first);
    }
}

TEST(CBookPage, HighlightOfThePageIsDrawnRaised) {
    Client client(640);
    CBookPage page = PageWithPicture(200, 100);
    // Moves the highlight from -1 to the first word, which is then drawn in the large font.
    page.m_caption.NextWord();
    page.Draw(&client.dc, &client.small, &client.large);
    const int captionTop = client.large.tmHeight / 3 + 105;
    const QRect ink = InkBox(client.image, QRect(0, 105, 640, 295), kBackground);
    // Both sizes share one baseline, so the highlighted word's cell begins above the caption's top
    // by the difference of the two ascents.
    EXPECT_EQ(ink.top(), captionTop + client.small.tmAscent - client.large.tmAscent);
}
