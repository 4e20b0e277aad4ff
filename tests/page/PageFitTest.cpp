// Fit Pictures: the size a picture is fitted to, the fitted page's drawing and its scaled copy.
#include <gtest/gtest.h>

#include "DrawFixture.h"
#include "page/CaptionDrawing.h"
#include "page/PageDrawing.h"
#include "page/PageFit.h"

namespace {

constexpr int kPictureTop = 5;

struct FitCase {
    const char* name;
    CSize picture;
    int width, floor;
    CSize fitted;
};

// With a 42-point line height of 63, a floor of 450 leaves 450 - 5 - 21 - 63 = 361 rows for
// the picture; a width of 640 leaves 630 columns.
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

const FitCase kFitCases[] = {
    {"SmallKeepsItsSize", {200, 100}, 640, 450, {200, 100}},
    {"ExactRoomKeepsItsSize", {630, 361}, 640, 450, {630, 361}},
    {"OneColumnTooWide", {631, 100}, 640, 450, {630, 100}},
    {"OneRowTooHigh", {400, 362}, 640, 450, {399, 361}},
    {"PhotoIsLimitedByHeight", {4000, 3000}, 640, 450, {481, 361}},
    {"PanoramaIsLimitedByWidth", {3000, 400}, 640, 450, {630, 84}},
    {"ThinLineKeepsOneRow", {10000, 1}, 640, 450, {630, 1}},
    {"ThinColumnKeepsOneColumn", {1, 10000}, 640, 450, {1, 361}},
    {"NoRowsLeft", {200, 100}, 640, 89, {0, 0}},
    {"NoColumnsLeft", {200, 100}, 10, 450, {0, 0}},
    {"NoPictureStaysNone", {0, 0}, 640, 450, {0, 0}},
    {"NoPictureInNoRoom", {0, 0}, 5, 20, {0, 0}},
};

class FitPictureTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, ScalesDownKeepingTheShapeNeverUp) {
    TEXTMETRIC large{};
    large.tmHeight = 63;
    const FitCase& c = GetParam();
    const CSize fitted = FitPicture(c.picture, c.width, PageFit{c.floor}, large);
    EXPECT_EQ(fitted.cx, c.fitted.cx);
    EXPECT_EQ(fitted.cy, c.fitted.cy);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitPictureTest, testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

CBookPage PageWithPicture(const QImage& picture) {
    CBookPage page;
    page.m_strImageFile = "photo.bmp";
    DrawingOf(page).m_pBitmap = new CBitmap;
    DrawingOf(page).m_pBitmap->SetImage(picture);
    page.m_caption.SetText("The:whole:photo");
    return page;
}

// The fitted page of a 640 x 480 client whose caption line must end above row 450.
struct FittedClient : Client {
    FittedClient() : Client(640, 480) {}
    PageFit fit{450};
    CSize Fitted(CSize picture) const { return FitPicture(picture, 640, fit, large); }
};

TEST(FittedPage, WholePictureAndCaptionShowAboveTheFloor) {
    FittedClient client;
    CBookPage page = PageWithPicture(FilledImage(1200, 900, kPictureColour));
    DrawPage(&client.dc, page, &client.small, &client.large, &client.fit);

    const CSize size = client.Fitted({1200, 900});
    ASSERT_LT(size.cx, 1200);
    const QRect picture((640 - size.cx) / 2, kPictureTop, size.cx, size.cy);
    const QImage& im = client.image;
    EXPECT_EQ(InkBox(im, QRect(0, 0, 640, kPictureTop + size.cy), kBackground), picture);
    // One black pixel of frame on each side of the scaled picture, its colour inside.
    const int middle = picture.center().y();
    EXPECT_EQ(im.pixel(picture.left(), middle), kBlack);
    EXPECT_EQ(im.pixel(picture.left() + 1, middle), kPictureColour);
    EXPECT_EQ(im.pixel(picture.right(), middle), kBlack);
    EXPECT_EQ(im.pixel(picture.center().x(), picture.bottom()), kBlack);
    EXPECT_EQ(CountPixels(im, picture.adjusted(1, 1, -1, -1), kPictureColour),
              (size.cx - 2) * (size.cy - 2));

    // The caption's top follows the scaled height, and all of it stands above the floor.
    const QRect caption = InkBox(im, QRect(0, picture.bottom() + 1, 640, 480), kBackground);
    EXPECT_EQ(caption.top(), client.large.tmHeight / 3 + size.cy + kPictureTop);
    EXPECT_LT(caption.bottom(), client.fit.captionFloor);

    // The picture the page read stays as read; the scaled copy is counted with it.
    EXPECT_EQ(DrawingOf(page).m_pBitmap->Image()->pixel(0, 0), kPictureColour);
    EXPECT_EQ(DrawingOf(page).PictureBytes(), 4u * (1200 * 900 + size.cx * size.cy));
}

TEST(FittedPage, PictureThatFitsIsDrawnAsWithoutFit) {
    Client plain(640, 480);
    FittedClient fitted;
    CBookPage a = PageWithPicture(FilledImage(300, 200, kPictureColour));
    CBookPage b = PageWithPicture(FilledImage(300, 200, kPictureColour));
    DrawPage(&plain.dc, a, &plain.small, &plain.large);
    DrawPage(&fitted.dc, b, &fitted.small, &fitted.large, &fitted.fit);
    EXPECT_EQ(fitted.image, plain.image);
    EXPECT_EQ(DrawingOf(b).m_pFittedBitmap, nullptr);
}

TEST(FittedPage, ScaledCopyIsKeptForItsSizeAndRemadeForAnother) {
    FittedClient client;
    CBookPage page = PageWithPicture(FilledImage(2000, 1500, kPictureColour));
    DrawPage(&client.dc, page, &client.small, &client.large, &client.fit);
    const CBitmap* first = DrawingOf(page).m_pFittedBitmap.get();
    ASSERT_NE(first, nullptr);
    DrawPage(&client.dc, page, &client.small, &client.large, &client.fit);
    EXPECT_EQ(DrawingOf(page).m_pFittedBitmap.get(), first);

    // A smaller room, as after the window shrinks: a new copy of the new size.
    const PageFit smaller{300};
    DrawPage(&client.dc, page, &client.small, &client.large, &smaller);
    const CSize size = FitPicture({2000, 1500}, 640, smaller, client.large);
    ASSERT_NE(DrawingOf(page).m_pFittedBitmap, nullptr);
    EXPECT_EQ(DrawingOf(page).m_pFittedBitmap->Image()->size(), QSize(size.cx, size.cy));

    // Released, the page holds nothing until it is read again.
    DrawingOf(page).ReleasePicture();
    EXPECT_EQ(DrawingOf(page).m_pBitmap, nullptr);
    EXPECT_EQ(DrawingOf(page).m_pFittedBitmap, nullptr);
    EXPECT_EQ(DrawingOf(page).PictureBytes(), 0u);
}

TEST(FittedPage, ScalingAveragesThePixelsItMerges) {
    // Stripes one pixel wide, halved: each drawn pixel covers one black and one white pixel.
    QImage stripes(1240, 200, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? kWhite : kBlack);
    FittedClient client;
    CBookPage page = PageWithPicture(stripes);
    DrawPage(&client.dc, page, &client.small, &client.large, &client.fit);
    ASSERT_EQ(client.Fitted({1240, 200}).cx, 630);
    const int x = 320, y = kPictureTop + 50;
    for (int dx = 0; dx < 4; ++dx) {
        const int grey = qGreen(client.image.pixel(x + dx, y));
        EXPECT_GT(grey, 90) << "pixel " << x + dx;
        EXPECT_LT(grey, 165) << "pixel " << x + dx;
    }
}

// A caption that wraps takes its lines' room from the picture: the whole caption stays above
// the floor.
TEST(FittedPage, WrappedCaptionStaysAboveTheFloor) {
    FittedClient client;
    CBookPage page = PageWithPicture(FilledImage(1200, 900, kPictureColour));
    page.m_caption.SetText("Once:upon:a:time:a:small:red:kite:flew:over:the:green:hills:and:"
                           "the:wide:blue:sea:past:the:lighthouse:and:the:boats");
    const int lines = static_cast<int>(CaptionLines(&client.dc, page.m_caption, 640).size());
    ASSERT_GE(lines, 3);
    DrawPage(&client.dc, page, &client.small, &client.large, &client.fit);

    const PageFit room{client.fit.captionFloor - (lines - 1) * client.large.tmHeight};
    const CSize size = FitPicture({1200, 900}, 640, room, client.large);
    const QRect caption =
        InkBox(client.image, QRect(0, kPictureTop + size.cy, 640, 480), kBackground);
    EXPECT_EQ(caption.top(), client.large.tmHeight / 3 + size.cy + kPictureTop);
    EXPECT_LT(caption.bottom(), client.fit.captionFloor);
    EXPECT_GE(caption.bottom(), client.fit.captionFloor - client.large.tmHeight);
}

// Scaled for full screen, a picture is fitted at its scaled size: a picture that fits the
// window may not fit once scaled.
TEST(FittedPage, ScaledPictureIsFittedAtItsScaledSize) {
    FittedClient client;
    CBookPage page = PageWithPicture(FilledImage(400, 300, kPictureColour));
    page.m_caption.SetText("Up");
    const PageScale scale{1.5, 1.0};
    DrawPage(&client.dc, page, &client.small, &client.large, &client.fit, scale);
    // 600 x 450 is too high: the room is 450, less the scaled margin 8, a third of a line and
    // the line, 450 - 8 - 21 - 63 = 358 rows.
    const QRect picture = InkBox(client.image, QRect(0, 0, 640, 8 + 358 + 1), kBackground);
    EXPECT_EQ(picture, QRect((640 - 477) / 2, 8, 477, 358));
}

TEST(FittedPage, NoRoomDrawsOnlyTheCaption) {
    Client client(640, 480);
    CBookPage page = PageWithPicture(FilledImage(300, 200, kPictureColour));
    const PageFit none{40};
    DrawPage(&client.dc, page, &client.small, &client.large, &none);
    EXPECT_EQ(CountPixels(client.image, client.image.rect(), kPictureColour), 0);
    EXPECT_EQ(InkBox(client.image, {}, kBackground).top(), client.large.tmHeight / 3 + 5);
}

} // namespace
