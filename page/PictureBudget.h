#pragma once
// Keeps the pictures that a book's pages hold, and the room to read one more, within a number
// of bytes. Past it, the pages shown least recently let go of theirs, and read them again when
// next shown; the page on screen always keeps its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "page/BookPage.h"

// Names the budget in mebibytes, for machines that need another one.
constexpr const char* kPictureMemoryVariable = "TOVALEEN_PICTURE_MEMORY";

class PictureBudget {
public:
    explicit PictureBudget(std::size_t bytes) : m_nBytes(bytes) {}

    std::size_t Bytes() const { return m_nBytes; }

    // Call before `page`, one of `pages`, is drawn on screen. When it will read its picture,
    // the pages shown least recently make room for one as large as the largest shown yet and
    // as much again, which reading a JPEG picture takes for a moment.
    void Showing(std::span<CBookPage> pages, const CBookPage& page);
    // Call after `shown`, one of `pages`, was drawn on screen. When it is another page than
    // the one shown last, or its pictures changed, the pages shown least recently release
    // theirs until all that `pages` hold fits the budget, if it can without `shown`'s.
    void Shown(std::span<CBookPage> pages, CBookPage& shown);

private:
    // Releases the pictures of the pages shown least recently, `kept`'s never, until `pages`
    // hold no more than `limit` bytes or only `kept` holds any.
    static void Trim(std::span<CBookPage> pages, const CBookPage& kept, std::size_t limit);

    std::size_t m_nBytes;
    std::uint64_t m_nShows = 0;
    std::size_t m_nShownBytes = 0;
    std::size_t m_nLargestShown = 0;
};

// The budget in bytes: kPictureMemoryVariable's mebibytes when it holds a whole number above
// 0, else a quarter of the physical memory, at most 1 GiB.
std::size_t PictureBudgetBytes();

// A whole number of mebibytes above 0, in bytes; nothing for any other text.
std::optional<std::size_t> ParseMebibytes(const char* text);
