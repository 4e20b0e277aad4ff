#pragma once
// Keeps the pictures that a book's pages hold, and the room to read one more, within a number
// of bytes. Past it, the pages shown least recently let go of theirs, and read them again when
// next shown; the page on screen always keeps its own, and so does the page after it once its
// picture is read ahead.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "page/PageDrawing.h"

// Names the budget in mebibytes, for machines that need another one.
constexpr const char* kPictureMemoryVariable = "TOVALEEN_PICTURE_MEMORY";

class PictureBudget {
public:
    explicit PictureBudget(std::size_t bytes) : m_nBytes(bytes) {}

    std::size_t Bytes() const { return m_nBytes; }

    // Call before `page`, one of `pages`, is drawn on screen. When it will read its picture,
    // the pages shown least recently make room for reading it: `readingCost` bytes (what the
    // image kit says the read takes) or, when that is more, one picture as large as the
    // largest shown yet and as much again, which reading a JPEG picture takes for a moment.
    // `alsoReading` is the room of a picture being read ahead meanwhile.
    void Showing(std::span<CBookPage> pages, const CBookPage& page, std::size_t readingCost = 0,
                 std::size_t alsoReading = 0);
    // Call after `shown`, one of `pages`, was drawn on screen. When it is another page than
    // the one shown last, or its pictures changed, the pages shown least recently release
    // theirs until all that `pages` hold fits the budget, if it can without `shown`'s (nor
    // `next`'s, the page read ahead to be shown after it, when given).
    void Shown(std::span<CBookPage> pages, CBookPage& shown, const CBookPage* next = nullptr);
    // Before a picture is read ahead: the same room as Showing makes, beside the `promised`
    // bytes of reads asked for already, made without releasing the pictures of `kept`. False
    // when it cannot be made so, and then the picture is not to be read ahead; else the room
    // is added to `promised`.
    bool MakeRoom(std::span<CBookPage> pages, std::span<const CBookPage* const> kept,
                  std::size_t readingCost, std::size_t& promised);
    // After a picture read ahead was taken by its page: releases pictures as Shown does, never
    // those of `kept`.
    void Keep(std::span<CBookPage> pages, std::span<const CBookPage* const> kept);

private:
    std::size_t ReadingRoom(std::size_t readingCost) const;
    // Releases the pictures of the pages shown least recently, `kept`'s never, until `pages`
    // hold no more than `limit` bytes or only `kept` hold any; the bytes they then hold.
    static std::size_t Trim(std::span<CBookPage> pages, std::span<const CBookPage* const> kept,
                            std::size_t limit);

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
