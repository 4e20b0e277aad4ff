// A big picture read beside the window's thread: the page drawn waiting for it, its fitted
// copy kept in place of the picture, and the same pixels on screen as a picture read at once.
#include <gtest/gtest.h>

#include <QImage>

#include "DrawFixture.h"
#include "book/BookFixture.h"
#include "imagekit/ImageKit.h"
#include "page/PageDrawing.h"
#include "page/PictureRead.h"
#include "support/WorkingDirectory.h"

namespace {

constexpr int kPictureTop = 5;

// Just past the pixels that are read at once: 4100 x 2050.
const CSize kBig(4100, 2050);

struct RoomCase {
    const char* name;
    double scale; // the page's, as full screen scales it
    bool fit;
};

void PrintTo(const RoomCase& c, std::ostream* out) {
    *out << c.name;
}

const RoomCase kRooms[] = {
    {"FittedInTheWindow", 1.0, true},
    {"FittedInFullScreen", 1.5, true},
};

class PictureBeside : public testing::TestWithParam<RoomCase> {
protected:
    static void SetUpTestSuite() {
        // Stripes and a ramp, so that scaling from other pixels would show.
        s_photo = QImage(kBig.cx, kBig.cy, QImage::Format_RGB32);
        for (int y = 0; y < kBig.cy; ++y)
            for (int x = 0; x < kBig.cx; ++x)
                s_photo.setPixel(x, y,
                                 qRgb(x * 255 / kBig.cx, (y / 7) % 2 ? 220 : 30, (x / 5) % 256));
    }
    void SetUp() override {
        ASSERT_TRUE(s_photo.save(QString::fromStdString((m_files.Folder() / "photo.png").string()),
                                 "PNG", 100));
    }

    static CBookPage Page() {
        CBookPage page;
        page.m_strImageFile = "photo.png";
        page.m_caption.SetText("The:whole:photo");
        return page;
    }

    PageScale Scale() const { return PageScale{GetParam().scale, 1.0}; }

    static inline QImage s_photo;
    BookFiles m_files;
    WorkingDirectory m_in{m_files.Folder()};
    PageFit m_fit{560};
};

TEST_P(PictureBeside, ShowsThePixelsOfAPictureReadAtOnceAndKeepsOnlyThem) {
    Client atOnce(1000, 600), beside(1000, 600);
    CBookPage read = Page(), aside = Page();
    DrawPage(&atOnce.dc, read, &atOnce.small, &atOnce.large, &m_fit, Scale());

    const std::optional<PictureRoom> room =
        PageRoom(&beside.dc, aside, beside.large, &m_fit, Scale());
    ASSERT_TRUE(room);
    DrawingOf(aside).TakePicture(ReadPictureBeside(aside.m_strImageFile, IMAGETYPE_PNG, room));
    const PageDrawing& drawing = DrawingOf(aside);
    DrawPage(&beside.dc, aside, &beside.small, &beside.large, &m_fit, Scale());
    EXPECT_EQ(beside.image, atOnce.image);

    // The picture as shown, and nothing more.
    const CSize shown = ShownSize(kBig, *room);
    ASSERT_LT(shown.cx, kBig.cx);
    EXPECT_EQ(drawing.PictureBytes(), 4u * static_cast<std::size_t>(shown.cx * shown.cy));
    EXPECT_LT(drawing.PictureBytes(), DrawingOf(read).PictureBytes());
    EXPECT_EQ(drawing.m_sizePicture, kBig);
    // Reading it takes the whole picture for a while, which the budget makes room for.
    EXPECT_EQ(PictureReadingCost(aside.m_strImageFile, IMAGETYPE_PNG, room),
              4u * static_cast<std::size_t>(kBig.cx * kBig.cy + shown.cx * shown.cy));

    // Any other room, paper's included, reads the picture again.
    EXPECT_TRUE(drawing.HoldsEnoughFor(room));
    EXPECT_FALSE(drawing.HoldsEnoughFor(std::nullopt));
    PictureRoom smaller = *room;
    smaller.width -= 100;
    EXPECT_FALSE(drawing.HoldsEnoughFor(smaller));
    PictureRoom otherScale = *room;
    otherScale.scale += 0.25;
    EXPECT_FALSE(drawing.HoldsEnoughFor(otherScale));
}

// The page waiting for its picture: its frame where the picture will stand, empty, and its
// caption where the picture will leave it, so that nothing moves when the picture comes.
TEST_P(PictureBeside, PageWaitingForItsPictureStandsAsItWillWithIt) {
    Client waiting(1000, 600), whole(1000, 600);
    CBookPage page = Page();
    DrawPage(&waiting.dc, page, &waiting.small, &waiting.large, &m_fit, Scale(), kBig);
    EXPECT_EQ(DrawingOf(std::as_const(page)).m_pBitmap, nullptr) << "nothing was read";
    DrawPage(&whole.dc, page, &whole.small, &whole.large, &m_fit, Scale());
    ASSERT_NE(DrawingOf(std::as_const(page)).m_pBitmap, nullptr);

    const std::optional<PictureRoom> room = PageRoom(&whole.dc, page, whole.large, &m_fit, Scale());
    const CSize shown = ShownSize(kBig, *room);
    const int top = ScaledLength(kPictureTop, GetParam().scale);
    const QRect box((1000 - shown.cx) / 2, top, shown.cx, shown.cy);
    EXPECT_EQ(InkBox(waiting.image, QRect(0, 0, 1000, box.bottom() + 1), kBackground), box);
    EXPECT_EQ(InkBox(whole.image, QRect(0, 0, 1000, box.bottom() + 1), kBackground), box);
    const int thickness = ScaledLength(1, GetParam().scale);
    EXPECT_EQ(waiting.image.pixel(box.left() + thickness - 1, box.center().y()), kBlack);
    EXPECT_EQ(CountPixels(waiting.image, box.adjusted(thickness, thickness, -thickness, -thickness),
                          kBackground),
              (shown.cx - 2 * thickness) * (shown.cy - 2 * thickness));
    const QRect below(0, box.bottom() + 1, 1000, 600 - box.bottom() - 1);
    EXPECT_FALSE(InkBox(waiting.image, below, kBackground).isNull()) << "the caption shows";
    EXPECT_EQ(waiting.image.copy(below), whole.image.copy(below));
}

INSTANTIATE_TEST_SUITE_P(Rooms, PictureBeside, testing::ValuesIn(kRooms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureWaiting, HeaderThatCantBeReadDrawsAsAPageWithoutAPicture) {
    Client waiting(400), missing(400);
    CBookPage page;
    page.m_strImageFile = "nowhere.png";
    page.m_caption.SetText("The:kite");
    EXPECT_EQ(PictureHeaderSize(page.m_strImageFile, IMAGETYPE_PNG), CSize(0, 0));
    DrawPage(&waiting.dc, page, &waiting.small, &waiting.large, nullptr, {}, CSize(0, 0));
    EXPECT_EQ(DrawingOf(std::as_const(page)).m_pBitmap, nullptr);
    DrawPage(&missing.dc, page, &missing.small, &missing.large);
    EXPECT_EQ(waiting.image, missing.image);
}

TEST(PictureWaiting, OnlyPicturesPastTheLimitAreReadBeside) {
    const std::pair<CSize, bool> cases[] = {
        {CSize(0, 0), false},       {CSize(2896, 2896), false},
        {CSize(8 << 20, 1), false}, {CSize((8 << 20) + 1, 1), true},
        {CSize(4000, 3000), true},
    };
    for (const auto& [size, beside] : cases)
        EXPECT_EQ(ReadBesideWindow(size), beside) << size.cx << " x " << size.cy;
}

} // namespace
