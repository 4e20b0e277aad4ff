/*
 * Keeps the bitmaps held by a book's pages within a byte budget, taken from an environment
 * variable or else from physical memory. Before a read, room is cleared for the picture to come;
 * after a draw, the page is stamped with a rising count and the total is cut back to the budget.
 * Both go through one trimming pass that releases the pages shown longest ago, sparing those the
 * caller names.
 */
#include "page/PictureBudget.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/SystemMemory.h"

namespace {
constexpr std::size_t kMebibyte = std::size_t{1} << 20;
constexpr std::size_t kMostByDefault = std::size_t{1} << 30;
constexpr std::size_t kShareOfMemory = 4; // a quarter
// Reading a picture takes the picture and, for a JPEG picture, about as much again while its
// colours are reduced.
constexpr std::size_t kReadingRoom = 2;

std::size_t DefaultBudget() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is filled in first.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return kMostByDefault;
    // The cap is applied before the cast, so the value fits a 32-bit size_t: 2 GiB of memory gives
    // 512 MiB, 8 GiB gives 1 GiB.
    return static_cast<std::size_t>(
        std::min<DWORDLONG>(status.ullTotalPhys / kShareOfMemory, kMostByDefault));
}
} // namespace

std::optional<std::size_t> ParseMebibytes(const char* text) {
    if (!text)
        return std::nullopt;
    const char* end = text + std::strlen(text);
    std::size_t mebibytes = 0;
    const auto [stop, error] = std::from_chars(text, end, mebibytes);
    // The whole text must be a number, so "64" passes but "64MB" and an empty text do not; the
    // last test keeps the multiplication below from overflowing.
    if (error != std::errc() || stop != end || mebibytes == 0 ||
        mebibytes > std::numeric_limits<std::size_t>::max() / kMebibyte)
        return std::nullopt;
    return mebibytes * kMebibyte;
}

std::size_t PictureBudgetBytes() {
    return ParseMebibytes(std::getenv(kPictureMemoryVariable)).value_or(DefaultBudget());
}

std::size_t PictureBudget::ReadingRoom(std::size_t readingCost) const {
    return std::max(kReadingRoom * m_nLargestShown, readingCost);
}

void PictureBudget::Showing(std::span<CBookPage> pages, const CBookPage& page,
                            std::size_t readingCost, std::size_t alsoReading) {
    if (DrawingOf(page).m_pBitmap)
        return;
    const std::size_t room = ReadingRoom(readingCost) + alsoReading;
    const CBookPage* const kept[] = {&page};
    // The clamp stops the unsigned subtraction from wrapping; a room beyond the budget gives a
    // limit of 0.
    Trim(pages, kept, m_nBytes - std::min(m_nBytes, room));
}

bool PictureBudget::MakeRoom(std::span<CBookPage> pages, std::span<const CBookPage* const> kept,
                             std::size_t readingCost, std::size_t& promised) {
    const std::size_t room = ReadingRoom(readingCost);
    // Testing room first keeps the subtraction from wrapping. With a budget of 100, a room of 40
    // and 40 already promised, the limit is 20 and promised becomes 80.
    if (room > m_nBytes || promised > m_nBytes - room)
        return false;
    const std::size_t limit = m_nBytes - room - promised;
    // Kept pages can hold the total above the limit; pages released by then stay released.
    if (Trim(pages, kept, limit) > limit)
        return false;
    promised += room;
    return true;
}

void PictureBudget::Keep(std::span<CBookPage> pages, std::span<const CBookPage* const> kept) {
    Trim(pages, kept, m_nBytes);
}

void PictureBudget::Shown(std::span<CBookPage> pages, CBookPage& shown, const CBookPage* next) {
    PageDrawing& drawing = DrawingOf(shown);
    const std::size_t held = drawing.PictureBytes();
    // Repaints of the page shown last, unchanged, leave every page as it is.
    if (m_nShows > 0 && drawing.m_nLastShown == m_nShows && held == m_nShownBytes)
        return;
    drawing.m_nLastShown = ++m_nShows;
    m_nShownBytes = held;
    m_nLargestShown = std::max(m_nLargestShown, held);
    // A null next matches no page, so it spares nothing.
    const CBookPage* const kept[] = {&shown, next};
    Trim(pages, kept, m_nBytes);
}

std::size_t PictureBudget::Trim(std::span<CBookPage> pages, std::span<const CBookPage* const> kept,
                                std::size_t limit) {
    std::size_t total = 0;
    std::vector<PageDrawing*> holders;
    for (CBookPage& page : pages) {
        // A page never drawn holds nothing, and is given no drawing here.
        const std::size_t bytes = DrawingOf(std::as_const(page)).PictureBytes();
        total += bytes;
        if (bytes > 0 && std::find(kept.begin(), kept.end(), &page) == kept.end())
            holders.push_back(&DrawingOf(page));
    }
    if (total <= limit)
        return total;
    // Pages never shown have a count of 0 and so go first.
    std::sort(holders.begin(), holders.end(), [](const PageDrawing* a, const PageDrawing* b) {
        return a->m_nLastShown < b->m_nLastShown;
    });
    for (PageDrawing* drawing : holders) {
        if (total <= limit)
            break;
        // Subtracted before the release, after which the drawing no longer reports these bytes.
        total -= drawing->PictureBytes();
        drawing->ReleasePicture();
    }
    return total;
}
