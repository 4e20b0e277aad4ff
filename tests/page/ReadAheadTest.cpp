// Reading ahead: which pages' pictures are read and in what order of need, what they cost the
// budget, and that nothing read for a book reaches another.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "DrawFixture.h"
#include "book/BookFixture.h"
#include "page/ReadAhead.h"
#include "support/BmpFile.h"
#include "support/WorkingDirectory.h"

namespace {

constexpr int kSide = 100;
constexpr std::size_t kPictureBytes = std::size_t{kSide} * kSide * 4;

// A book of `count` pages, each with its own 100 x 100 picture.
class ReadAheadTest : public testing::Test {
protected:
    void Make(int count, const char* extension = "bmp") {
        m_pages = std::vector<CBookPage>(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string name = "p" + std::to_string(i) + "." + extension;
            m_pages[static_cast<size_t>(i)].m_strImageFile = CString(name);
            m_pages[static_cast<size_t>(i)].m_caption.SetText("a:b");
            m_files.Write(name, SolidBmp(kSide, kSide, 10, static_cast<std::uint8_t>(20 * i), 200));
        }
    }

    // The reader shows page `index`, as the view does: the budget, then the read-ahead.
    void Show(ReadAhead& ahead, PictureBudget& budget, int index) {
        ahead.Showing(index);
        CBookPage& page = m_pages[static_cast<size_t>(index)];
        budget.Showing(m_pages, page);
        DrawPage(&m_client.dc, page, &m_client.small, &m_client.large);
        budget.Shown(m_pages, page, &m_pages[static_cast<size_t>(NextPageIndex(index, Count()))]);
        ahead.Shown(index, std::nullopt);
    }

    std::vector<bool> Holding() const {
        std::vector<bool> holding;
        for (const CBookPage& page : m_pages)
            holding.push_back(DrawingOf(page).m_pBitmap != nullptr);
        return holding;
    }
    int Count() const { return static_cast<int>(m_pages.size()); }
    ReadAhead::Pages Pages() {
        return [this] { return std::span<CBookPage>(m_pages); };
    }

    BookFiles m_files;
    WorkingDirectory m_in{m_files.Folder()};
    Client m_client{300};
    std::vector<CBookPage> m_pages;
};

TEST(ReadAheadPages, NextAndPrevAsTheKeysTurn) {
    const std::pair<int, std::pair<int, int>> cases[] = {
        {-1, {0, 0}}, // the title page: both keys show page 1
        {0, {1, 0}},  // Prev on page 1 stays there
        {2, {3, 1}},
        {4, {0, 3}}, // Next on the last page shows page 1 again
    };
    for (const auto& [index, turns] : cases) {
        EXPECT_EQ(NextPageIndex(index, 5), turns.first) << index;
        EXPECT_EQ(PrevPageIndex(index), turns.second) << index;
    }
}

TEST_F(ReadAheadTest, NextThenPreviousAreReadAndHandedOver) {
    Make(5);
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    ahead.Shown(-1, std::nullopt); // the title page
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{true, false, false, false, false}));

    Show(ahead, budget, 2);
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{true, true, true, true, false}));
    // A page read ahead draws as it would have read itself.
    EXPECT_EQ(DrawingOf(m_pages[3]).m_pBitmap->Image()->pixel(50, 50), qRgb(10, 60, 200));

    // What is held is not read again.
    ahead.Shown(2, std::nullopt);
    EXPECT_TRUE(ahead.Idle());
}

TEST_F(ReadAheadTest, HandOverComesThroughTheMessageLoop) {
    Make(3);
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    ahead.Shown(0, std::nullopt);
    // The worker's hand-off wakes the loop; the limit is only for a worker that never ends.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!DrawingOf(m_pages[1]).m_pBitmap && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_NE(DrawingOf(m_pages[1]).m_pBitmap, nullptr);
    EXPECT_TRUE(DrawingOf(m_pages[1]).m_pBitmap->HasObject());
}

TEST_F(ReadAheadTest, BudgetRoomGoesToTheNextPageFirstAndNeverCostsItOrTheShownOne) {
    Make(5);
    // Reading a picture takes room for two of these; the budget holds four and a half.
    PictureBudget budget(4 * kPictureBytes + kPictureBytes / 2);
    ReadAhead ahead(budget, Pages());
    const auto held = [&] {
        std::size_t bytes = 0;
        for (const CBookPage& page : m_pages)
            bytes += DrawingOf(page).PictureBytes();
        return bytes;
    };
    // Page 2 held, room to read page 3, none left to read page 1 beside it.
    Show(ahead, budget, 1);
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{false, true, true, false, false}));
    Show(ahead, budget, 2);
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{false, true, true, true, false}));
    // Reading page 5 ahead releases page 2, shown longest ago, not page 3 or 4.
    Show(ahead, budget, 3);
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_LE(held(), budget.Bytes());
}

TEST_F(ReadAheadTest, NoRoomWithoutReleasingTheShownPageMeansNoReadAhead) {
    Make(3);
    PictureBudget budget(2 * kPictureBytes); // the page shown, and no room to read another
    ReadAhead ahead(budget, Pages());
    Show(ahead, budget, 0);
    EXPECT_TRUE(ahead.Idle());
    EXPECT_EQ(Holding(), (std::vector<bool>{true, false, false}));
}

TEST_F(ReadAheadTest, PictureThatFailsIsMarkedAndNeverTriedAgain) {
    Make(3);
    m_files.Write("p1.bmp", "BM not a picture");
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    Show(ahead, budget, 0);
    ahead.WaitUntilIdle();
    ASSERT_NE(DrawingOf(m_pages[1]).m_pBitmap, nullptr);
    EXPECT_FALSE(DrawingOf(m_pages[1]).m_pBitmap->HasObject()) << "the mark of a failed read";

    // Mended on disk, it is still not read again while the page lives, as without read-ahead.
    m_files.Write("p1.bmp", SolidBmp(kSide, kSide, 1, 2, 3));
    Show(ahead, budget, 2);
    Show(ahead, budget, 1);
    EXPECT_FALSE(DrawingOf(m_pages[1]).m_pBitmap->HasObject());
}

TEST_F(ReadAheadTest, NothingReadForABookReachesItAfterItChanged) {
    Make(4);
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    Show(ahead, budget, 1); // asks for pages 2 and 0
    ahead.Cancel();         // the book changes, whether the reads have finished or not
    ahead.WaitUntilIdle();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(Holding(), (std::vector<bool>{false, true, false, false}));

    // The next book's pages are read ahead as usual.
    Make(3);
    ahead.Shown(0, std::nullopt);
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{false, true, false}));
}

TEST_F(ReadAheadTest, PageThatReadItselfMeanwhileKeepsItsOwnPicture) {
    Make(3);
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    ahead.Shown(0, std::nullopt);
    // Drawn before the read-ahead handed its picture over, the page reads it itself...
    DrawPage(&m_client.dc, m_pages[1], &m_client.small, &m_client.large);
    CBitmap* own = DrawingOf(m_pages[1]).m_pBitmap;
    ahead.WaitUntilIdle();
    EXPECT_EQ(DrawingOf(m_pages[1]).m_pBitmap, own) << "...and keeps it";

    // Released by the budget after it was read ahead, it reads its file again when drawn.
    DrawingOf(m_pages[1]).ReleasePicture();
    ahead.Showing(1);
    DrawPage(&m_client.dc, m_pages[1], &m_client.small, &m_client.large);
    ASSERT_NE(DrawingOf(m_pages[1]).m_pBitmap, nullptr);
    EXPECT_TRUE(DrawingOf(m_pages[1]).m_pBitmap->HasObject());
}

TEST_F(ReadAheadTest, PageRebuiltMidReadTakesNothingMeantForTheOldOne) {
    Make(3);
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    ahead.Shown(0, std::nullopt);
    // Pages rebuilt by a load while the read went on, before the view could cancel it.
    m_pages[1] = CBookPage();
    m_pages[1].m_strImageFile = "other.bmp";
    ahead.WaitUntilIdle();
    EXPECT_EQ(DrawingOf(m_pages[1]).m_pBitmap, nullptr);
}

// A noisy JPEG picture, large enough to be decoded reduced when fitted.
std::string NoisyJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, static_cast<int>(random() % 256), y % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes.toStdString();
}

TEST_F(ReadAheadTest, FittedPictureReadAheadDrawsAsOneReadOnTheSpot) {
    Make(2);
    m_files.Write("p1.jpg", NoisyJpeg(1200, 900));
    m_pages[1].m_strImageFile = "p1.jpg";
    std::vector<CBookPage> onTheSpot(1);
    onTheSpot[0].m_strImageFile = "p1.jpg";
    onTheSpot[0].m_caption.SetText("a:b");

    const PageFit fit{300};
    const PictureRoom room{300, fit, m_client.large};
    PictureBudget budget(100 * kPictureBytes);
    ReadAhead ahead(budget, Pages());
    ahead.Shown(0, room);
    ahead.WaitUntilIdle();
    ASSERT_NE(DrawingOf(m_pages[1]).m_pBitmap, nullptr);
    EXPECT_EQ(DrawingOf(m_pages[1]).m_sizePicture, CSize(1200, 900));
    EXPECT_LT(DrawingOf(m_pages[1]).m_pBitmap->Image()->width(), 1200) << "decoded reduced";

    Client other(300);
    DrawPage(&m_client.dc, m_pages[1], &m_client.small, &m_client.large, &fit);
    DrawPage(&other.dc, onTheSpot[0], &other.small, &other.large, &fit);
    EXPECT_EQ(m_client.image, other.image);

    // A smaller room draws from the picture held; a larger one than it serves reads it again.
    CBitmap* reduced = DrawingOf(m_pages[1]).m_pBitmap;
    const int reducedWidth = reduced->Image()->width();
    const PageFit lower{200};
    DrawPage(&m_client.dc, m_pages[1], &m_client.small, &m_client.large, &lower);
    EXPECT_EQ(DrawingOf(m_pages[1]).m_pBitmap, reduced);
    Client wide(1100, 1000);
    const PageFit tall{1000};
    DrawPage(&wide.dc, m_pages[1], &wide.small, &wide.large, &tall);
    EXPECT_GT(DrawingOf(m_pages[1]).m_pBitmap->Image()->width(), reducedWidth);

    // Drawn whole again (Fit Pictures turned off), the picture is read again at full size.
    DrawPage(&m_client.dc, m_pages[1], &m_client.small, &m_client.large);
    EXPECT_EQ(DrawingOf(m_pages[1]).m_pBitmap->Image()->width(), 1200);
}

// Reading now, for the page on screen: the picture reaches its page through the same hand-off,
// the view is told, and a page the reader has passed gives its read up.
TEST_F(ReadAheadTest, PictureReadNowReachesItsPageAndIsToldOf) {
    Make(3);
    PictureBudget budget(100 * kPictureBytes);
    std::vector<int> arrived;
    ReadAhead ahead(budget, Pages(), [&](int index) { arrived.push_back(index); });
    ahead.Showing(2);
    ahead.ReadNow(2, std::nullopt, 0);
    ahead.ReadNow(2, std::nullopt, 0); // a repaint while it is read asks nothing more
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(arrived, std::vector<int>{2});
    EXPECT_EQ(DrawingOf(m_pages[2]).m_pBitmap->Image()->pixel(50, 50), qRgb(10, 40, 200));
}

TEST_F(ReadAheadTest, PagePassedBeforeItsPictureCameGivesUpItsRead) {
    Make(3);
    // Long enough to read that the keys below come while it is read.
    m_files.Write("p0.bmp", SolidBmp(4000, 3000, 1, 2, 3));
    PictureBudget budget(1000 * kPictureBytes);
    std::vector<int> arrived;
    ReadAhead ahead(budget, Pages(), [&](int index) { arrived.push_back(index); });
    for (const int page : {0, 1, -1, 2}) { // a key to each in turn; the title page reads none
        ahead.Showing(page);
        ahead.ReadNow(page, std::nullopt, 0);
    }
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(arrived, std::vector<int>{2});
}

// A picture read now for the page on screen stops the read-ahead under way, which shares the
// processor with it; the page it was for is read ahead again once the page on screen has shown.
TEST_F(ReadAheadTest, ReadNowStopsTheReadAheadWhichIsAskedForAgainAfter) {
    Make(3);
    m_files.Write("p1.bmp", SolidBmp(4000, 3000, 1, 2, 3)); // long enough to be read when asked
    PictureBudget budget(5000 * kPictureBytes);             // room to read the big one whole
    std::vector<int> arrived;
    ReadAhead ahead(budget, Pages(), [&](int index) { arrived.push_back(index); });
    ahead.Shown(0, std::nullopt); // reads page 1 ahead
    for (int waits = 0; ahead.RoomInUse() == 0 && waits < 2000; ++waits)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(ahead.RoomInUse(), 0u) << "the read-ahead of page 1 never began";
    ahead.Showing(2);
    ahead.ReadNow(2, std::nullopt, 0);
    ahead.Shown(2, std::nullopt);
    ahead.WaitUntilIdle();
    EXPECT_EQ(Holding(), (std::vector<bool>{true, true, true}));
    ASSERT_FALSE(arrived.empty());
    EXPECT_EQ(arrived.front(), 2);
}

} // namespace
