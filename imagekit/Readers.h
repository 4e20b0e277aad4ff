#pragma once
// The picture readers behind CImageDededu. Each reads a whole file held in memory into a
// decoded image in the screen's 32-bit format.

#include <QImage>
#include <QSize>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace imagekit {

// A 32-bit screen bitmap of more than 256 MiB is refused, the same default limit Qt's own
// image reader uses.
constexpr std::int64_t kMaxPixels = 67'108'864;

using FileBytes = std::span<const std::uint8_t>;

struct Limits {
    std::int64_t maxPixels = kMaxPixels;
    // Progressive JPEG files can hold thousands of tiny scans that each cost a full pass over
    // the coefficients; real files have a handful.
    int maxJpegScans = 500;
    // The size the picture is to be shown at, given its own size. A JPEG picture shown smaller
    // than itself is decoded reduced, at no less than that size; unset, every picture is
    // decoded whole.
    std::function<QSize(QSize)> shownSize = nullptr;
    // Set from another thread to give up the read; it then ends as Cancelled.
    const std::atomic<bool>* cancelled = nullptr;
    // The read ends, as Peeked, where the bitmap would be made: once the header and the data
    // up to the first row (for a JPEG, at its smallest scale and in its own colours) are known
    // to give a picture. What a book's writer needs to know of a picture without decoding it.
    bool peek = false;
    // A picture's own transparency is kept (the pixels then have alpha) rather than laid over
    // the page's background: for the program's own pictures, such as its icon. PNG only.
    bool keepAlpha = false;
};

// libjpeg decodes a picture reduced to eighths of its size, 1/8 to 8/8.
constexpr int kWholeEighths = 8;
// The eighths at which a JPEG picture of `picture` pixels is decoded to be shown at `shown`:
// the fewest whose decoded size is no smaller than `shown` either way; the whole picture when
// `shown` is not smaller than it or is empty.
int DctScaleEighths(QSize picture, QSize shown);
// A side of `side` pixels decoded at `eighths`, as libjpeg rounds it (up).
int DecodedSide(int side, int eighths);

// Why a reader gave no picture. A picture cut short after its first row is kept, with the
// rows it never reached shown black, and counts as read.
enum class ReadError {
    None,
    CannotOpen,    // missing, a directory, unreadable, or too large to hold
    NotThisFormat, // the bytes do not start as the named format
    Unsupported,   // a valid form this kit does not read (12-bit JPEG, OS/2 Huffman BMP, ...)
    Corrupt,       // the header or the data contradict themselves before any row came out
    TooLarge,      // the picture would need more than Limits::maxPixels pixels
    OutOfMemory,
    Cancelled, // given up on request (Limits::cancelled)
    Peeked,    // the picture would be read: Limits::peek stopped it before its bitmap
};

// A device-independent bitmap in the screen's format (QImage::Format_RGB32).
struct DecodedImage {
    QImage pixels;
    // Why the reader gave no picture ("bad Huffman table", "too large: 9000 x 9000"), or where
    // a picture kept in part ends ("the data ends after row 212 of 480"); empty for a whole
    // picture. Named by the reader that found it.
    std::string reason;
    // The picture's own size, which `pixels` has unless it was decoded reduced.
    QSize pictureSize;
};

[[nodiscard]] ReadError ReadBmp(FileBytes file, DecodedImage& image, const Limits& limits = {});
[[nodiscard]] ReadError ReadGif(FileBytes file, DecodedImage& image, const Limits& limits = {});
[[nodiscard]] ReadError ReadJpeg(FileBytes file, DecodedImage& image, const Limits& limits = {});
[[nodiscard]] ReadError ReadPng(FileBytes file, DecodedImage& image, const Limits& limits = {});
// The bytes of a file in pieces, each valid until the next call; empty at the file's end.
using FilePieces = std::function<FileBytes()>;
// As ReadPng, from the file's pieces, so that a large file is never held whole.
[[nodiscard]] ReadError ReadPngPieces(const FilePieces& pieces, DecodedImage& image,
                                      const Limits& limits = {});

// Reads the file at `path` as the format of the image type code; IMAGETYPE_NONE and codes
// that name no format give NotThisFormat without opening the file.
[[nodiscard]] ReadError ReadPicture(const char* path, int type, DecodedImage& image,
                                    const Limits& limits = {});
// As ReadPicture, for a picture already in memory.
[[nodiscard]] ReadError ReadPictureBytes(FileBytes bytes, int type, DecodedImage& image,
                                         const Limits& limits = {});

// The bytes reading the JPEG file at `path` takes at its peak, shown at limits.shownSize: the
// file, the bitmap, the quantiser's whole-picture buffer and, for a file of several scans
// (progressive), its coefficients. 0 when the file's header cannot be read.
std::size_t JpegReadingCost(const char* path, const Limits& limits = {});

} // namespace imagekit
