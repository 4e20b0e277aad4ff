// The picture budget: which pages let go of their pictures, and reading them again.
#include <gtest/gtest.h>

#include <vector>

#include "DrawFixture.h"
#include "book/BookFixture.h"
#include "page/PictureBudget.h"
#include "support/BmpFile.h"
#include "support/WorkingDirectory.h"

namespace {

// A 100 x 100 picture in the screen's 32-bit format.
constexpr std::size_t kPictureBytes = 100 * 100 * 4;

std::vector<CBookPage> Pages(int count) {
    std::vector<CBookPage> pages(static_cast<size_t>(count));
    for (CBookPage& page : pages)
        page.m_caption.SetText("a:b");
    return pages;
}

// What a page's first draw leaves it holding: the picture read, or the mark of a failed read.
void Read(CBookPage& page) {
    if (!DrawingOf(page).m_pBitmap)
        DrawingOf(page).m_pBitmap = PictureBitmap(100, 100);
}

std::size_t HeldBytes(const std::vector<CBookPage>& pages) {
    std::size_t bytes = 0;
    for (const CBookPage& page : pages)
        bytes += DrawingOf(page).PictureBytes();
    return bytes;
}

std::vector<bool> Holding(const std::vector<CBookPage>& pages) {
    std::vector<bool> holding;
    for (const CBookPage& page : pages)
        holding.push_back(DrawingOf(page).m_pBitmap != nullptr);
    return holding;
}

struct ShowCase {
    const char* name;
    std::size_t budgetPictures; // the budget, in pictures (plus half of one)
    std::vector<int> shown;
    std::vector<bool> holding;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
    *out << c.name;
}

// A read needs room for two pictures: the one read and as much again while reading it.
const ShowCase kShowCases[] = {
    {"WithinTheBudgetAllStay", 5, {0, 1, 2, 3}, {true, true, true, true}},
    {"OldestGoesFirst", 3, {0, 1, 2}, {false, true, true, false}},
    {"RecentlyShownAgainStays", 3, {0, 1, 0, 2}, {true, false, true, false}},
    {"PageOnScreenStaysAlone", 0, {0, 1, 2}, {false, false, true, false}},
    {"ReleasedPageIsReadAgain", 2, {0, 1, 0}, {true, false, false, false}},
};

class BudgetTest : public testing::TestWithParam<ShowCase> {};

TEST_P(BudgetTest, PagesShownLeastRecentlyLetGoFirst) {
    const ShowCase& c = GetParam();
    PictureBudget budget(c.budgetPictures * kPictureBytes + kPictureBytes / 2);
    std::vector<CBookPage> pages = Pages(4);
    for (int index : c.shown) {
        CBookPage& page = pages[static_cast<size_t>(index)];
        budget.Showing(pages, page);
        Read(page);
        // Room was made before the read: the pictures held and the room for reading another
        // stay within the budget, unless the page on screen alone holds more.
        const std::size_t roomLeft =
            budget.Bytes() > kPictureBytes ? budget.Bytes() - kPictureBytes : 0;
        EXPECT_LE(HeldBytes(pages), std::max(roomLeft, kPictureBytes));
        budget.Shown(pages, page);
        EXPECT_NE(DrawingOf(page).m_pBitmap, nullptr) << "the page on screen keeps its picture";
    }
    EXPECT_EQ(Holding(pages), c.holding);
}

INSTANTIATE_TEST_SUITE_P(Orders, BudgetTest, testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBudget, FailedReadKeepsItsMarkAndScaledCopiesCount) {
    std::vector<CBookPage> pages = Pages(3);
    DrawingOf(pages[0]).m_pBitmap = new CBitmap; // a read that failed: no pixels, never tried again
    CBitmap* failed = DrawingOf(pages[0]).m_pBitmap;
    PictureBudget budget(kPictureBytes * 5 / 2);
    budget.Shown(pages, pages[0]);

    // A page whose picture is drawn fitted holds its scaled copy too, over the budget here.
    Client client(100, 300);
    const PageFit fit{200};
    Read(pages[1]);
    DrawPage(&client.dc, pages[1], &client.small, &client.large, &fit);
    ASSERT_NE(DrawingOf(pages[1]).m_pFittedBitmap, nullptr);
    budget.Shown(pages, pages[1]);
    Read(pages[2]);
    budget.Shown(pages, pages[2]);

    EXPECT_EQ(DrawingOf(pages[0]).m_pBitmap, failed);
    EXPECT_EQ(DrawingOf(pages[1]).m_pBitmap, nullptr);
    EXPECT_EQ(DrawingOf(pages[1]).m_pFittedBitmap, nullptr);
    EXPECT_NE(DrawingOf(pages[2]).m_pBitmap, nullptr);
}

TEST(PictureBudget, ReleasedPageReadsItsFileAgainWhenNextDrawn) {
    BookFiles files;
    WorkingDirectory in(files.Folder());
    files.Write("kite.bmp", SolidBmp(40, 20, 30, 60, 200));
    std::vector<CBookPage> pages = Pages(2);
    pages[0].m_strImageFile = "kite.bmp";
    Client client(200);
    DrawPage(&client.dc, pages[0], &client.small, &client.large);
    ASSERT_TRUE(DrawingOf(pages[0]).m_pBitmap->HasObject());

    PictureBudget budget(1);
    budget.Shown(pages, pages[0]);
    Read(pages[1]);
    budget.Shown(pages, pages[1]);
    ASSERT_EQ(DrawingOf(pages[0]).m_pBitmap, nullptr);

    files.Write("kite.bmp", SolidBmp(40, 20, 200, 40, 40));
    DrawPage(&client.dc, pages[0], &client.small, &client.large);
    EXPECT_EQ(DrawingOf(pages[0]).m_pBitmap->Image()->pixel(20, 10), qRgb(200, 40, 40));
}

TEST(PictureBudget, MemoryIsGivenInWholeMebibytes) {
    const std::pair<const char*, std::optional<std::size_t>> cases[] = {
        {"1", std::size_t{1} << 20},
        {"512", std::size_t{512} << 20},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"+5", std::nullopt},
        {"5M", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"17592186044416", std::nullopt}, // 2^44 MiB: more bytes than a size holds
        {nullptr, std::nullopt},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(ParseMebibytes(text), bytes) << (text ? text : "(unset)");
}

TEST(PictureBudget, DefaultIsAQuarterOfMemoryAtMostOneGibibyte) {
    ::unsetenv(kPictureMemoryVariable);
    const std::size_t bytes = PictureBudgetBytes();
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes, std::size_t{1} << 30);
    ::setenv(kPictureMemoryVariable, "300", 1);
    EXPECT_EQ(PictureBudgetBytes(), std::size_t{300} << 20);
    ::unsetenv(kPictureMemoryVariable);
}

} // namespace
