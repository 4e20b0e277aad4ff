#pragma once
// The picture readers behind CImageDededu. Each reads a whole file held in memory into a
// decoded image in the screen's 32-bit format.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>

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
};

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
};

// A device-independent bitmap in the screen's format (QImage::Format_RGB32).
struct DecodedImage {
    QImage pixels;
};

ReadError ReadBmp(FileBytes file, DecodedImage& image, const Limits& limits = {});
ReadError ReadGif(FileBytes file, DecodedImage& image, const Limits& limits = {});
ReadError ReadJpeg(FileBytes file, DecodedImage& image, const Limits& limits = {});
ReadError ReadPng(FileBytes file, DecodedImage& image, const Limits& limits = {});

// A JPEG decoded at libjpeg's reduced scale, its longer side `side` pixels or a little more
// (or the full size when that is smaller). Unsupported for colour forms it cannot scale.
ReadError ReadJpegForCover(FileBytes file, int side, DecodedImage& image,
                           const Limits& limits = {});

// Reads the file at `path` as the format of the image type code; IMAGETYPE_NONE and codes
// that name no format give NotThisFormat without opening the file.
ReadError ReadPicture(const char* path, int type, DecodedImage& image, const Limits& limits = {});

} // namespace imagekit
